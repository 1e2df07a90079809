#pragma once

#include "core/chat/ChatMessage.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <variant>
#include <vector>

namespace nemi {

// One row of a Chats-tab transcript: a day separator or a message.
struct ChatRow {
    struct Day {
        QString label;

        bool operator==(const Day&) const = default;
    };

    std::variant<Day, ChatMessage> value;

    // "day-" and the label for a separator, the message's id for a message.
    QString id() const;

    bool operator==(const ChatRow&) const = default;
};

struct ChatTranscript {
    // The messages in the order given, with a day separator before the first
    // and wherever a message's day differs from the one before it.
    static std::vector<ChatRow> rows(const std::vector<ChatMessage>& messages, const QDateTime& now,
        const QCalendar& calendar, const QLocale& locale, const QTimeZone& zone);
};

} // namespace nemi
