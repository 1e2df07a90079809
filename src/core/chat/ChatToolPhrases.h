#pragma once

#include "core/chat/ActionDecision.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace nemi {

// The wording of one logged tool step, with the details its argument summary
// allows ("Opening Safari…" rather than "Opening an app…").
struct ChatToolPhrase {
    QString symbol;
    QString running;
    QString done;

    // The phrase of a finished step: the done phrase when it went ahead,
    // "Skipped: …" when it did not run and "Didn't finish: …" when it failed.
    QString words(ActionDecision::Outcome outcome) const;

    bool operator==(const ChatToolPhrase&) const = default;
};

// The chips' wording of logged steps, from the tool catalogue and the
// argument summary the action log keeps.
struct ChatToolPhrases {
    // None for a tool whose steps show no chip.
    static std::optional<ChatToolPhrase> phrase(QStringView tool, QStringView summary);
};

} // namespace nemi
