#pragma once

#include <QDateTime>
#include <QString>

namespace nemi {

// One row of the chat bar's short transcript.
struct ChatBarRow {
    enum class Role { you, nemi };

    // A message id, or "pending", "reply" or "typing" for the rows the bar
    // adds itself.
    QString id;
    Role role = Role::you;
    QString text;
    bool isStreaming = false;
    bool isReminder = false;
    // The typing indicator, which has no text.
    bool isTyping = false;

    bool operator==(const ChatBarRow&) const = default;
};

// A prompt sent from the bar that the chat's message list may not hold yet.
struct ChatBarPending {
    QString text;
    QDateTime sentAt;

    bool operator==(const ChatBarPending&) const = default;
};

} // namespace nemi
