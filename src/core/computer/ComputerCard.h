#pragma once

#include "core/policy/GuardDecision.h"
#include "core/policy/GuardedAction.h"

#include <QString>

#include <optional>

namespace nemi {

// The user's answer on an approval card, or the card's own when nobody
// answered before its time-out.
enum class CardAnswer { approve, deny, timedOut };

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

    // What a card is made of: the guard's question and the step it is
    // about, and the names and words around them.
    struct Composition {
        GuardDecision decision;
        GuardedAction action;
        // The name of the app the step reaches (the window's at its point,
        // else the app in front); none for the program's own windows.
        std::optional<QString> appName;
        // The name of the app an app-scoped question is about, when an
        // installed app has that id.
        std::optional<QString> scopeAppName;
        // The call's intent: the user's request.
        std::optional<QString> intent;
        // The device-tool policy's sentence about the same step, which this
        // card's yes answers too.
        std::optional<QString> policyReason;
        double timeout = 60;
    };

    // The card for a decision that asks: a lease card for the task's first
    // yes, an extend card for another app, site or unreadable control, a
    // commit card for a step that needs its own yes. The policy's sentence
    // joins the card's reason; it stands for the reason of a question the
    // policy alone raised (the guard's "a second look").
    static ComputerCard compose(const Composition& in);

    bool operator==(const ComputerCard&) const = default;
};

} // namespace nemi
