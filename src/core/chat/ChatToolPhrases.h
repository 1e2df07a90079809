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

// Readers of the action log's one-line argument summary: 'key=value' items
// joined by single spaces, keys in sorted order, values that may hold spaces.
struct ChatToolPhrases {
    // The value after the first "key=" that starts the summary or follows a
    // space, up to the next " name=" item; none when it is missing or blank.
    static std::optional<QString> value(QStringView key, QStringView summary);

    // The count of a batch move, such as "3 files", from its "moves" value
    // ("3 files: a → b; c → d").
    static std::optional<QString> files(QStringView summary);

    // None for a tool whose steps show no chip.
    static std::optional<ChatToolPhrase> phrase(QStringView tool, QStringView summary);
};

} // namespace nemi
