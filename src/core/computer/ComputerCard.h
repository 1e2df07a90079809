#pragma once

#include <QString>

#include <optional>

namespace nemi {

// The user's answer on an approval card.
enum class CardAnswer { approve, deny };

// The words of one approval card of computer use; the picture of what the
// step touches travels beside it (core holds no pictures).
struct ComputerCard {
    enum class Kind {
        lease, // the task's first yes: the app, or the computer, for the rest of the task
        extend, // another app or site, or a control without a readable label
        commit, // one step that needs its own yes
    };

    Kind kind = Kind::commit;
    QString title; // a sentence without a final full stop
    std::optional<QString> request; // the user's request the task works on
    QString detail; // what approving means; may be empty
    std::optional<QString> reason; // why the step needs a yes (commit cards)
    std::optional<QString> disclosure; // data leaving the computer (lease cards)
    QString approveLabel;
    QString denyLabel;
    double timeout = 60; // seconds the card waits
    bool requiresClick = true; // only a person's mouse click approves

    bool operator==(const ComputerCard&) const = default;
};

} // namespace nemi
