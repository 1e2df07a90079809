#pragma once

#include "core/chat/ChatBarActivity.h"
#include "core/chat/ChatBarRow.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// A user message of the open chat as the service holds it, to tell whether a
// pending prompt has reached the chat yet.
struct EchoedUserMessage {
    QString text;
    QDateTime at;
};

// The agent's reply text read for the bar.
struct ChatBarReply {
    QString text;
    // A reminder the agent delivers; its marker is dropped from the text.
    bool isReminder = false;

    // A reply that starts with U+2063 (invisible separator) is a reminder.
    // None for a reply that is blank once trimmed.
    static std::optional<ChatBarReply> parse(const QString& reply);

    // What a screen reader says of a finished answer: the parsed text cut to
    // its first 240 user-perceived characters; none when nothing is left.
    static std::optional<QString> spoken(const std::optional<QString>& reply);
    static constexpr std::size_t spokenLimit = 240;

    bool operator==(const ChatBarReply&) const = default;
};

struct ChatBarTranscript {
    // A pending prompt counts as echoed by a user message with the same text
    // made at most this long before it was sent (the service's clock may lag).
    static constexpr qint64 echoLeewayMilliseconds = 2'000;

    // The transcript under the bar's field, oldest first: the last `limit`
    // messages, then the pending prompt, the reply and the typing indicator,
    // each only where it adds something.
    static std::vector<ChatBarRow> rows(const std::vector<ChatBarRow>& messages,
        const std::vector<EchoedUserMessage>& echoedUsers, const std::optional<ChatBarPending>& pending,
        const std::optional<QString>& reply, bool replyIsNotice, ChatBarActivity activity, std::size_t limit);
};

// Which transcript rows the bar's card shows.
struct ChatBarCard {
    // Nothing while collapsed and idle; a reminder alone; else the last
    // exchange, from the user's last message on.
    static std::vector<ChatBarRow> rows(const std::vector<ChatBarRow>& rows, bool expanded, bool busy);

    // The text of the latest agent row that has any.
    static std::optional<QString> lastReply(const std::vector<ChatBarRow>& rows);
};

} // namespace nemi
