#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace nemi {

// One message of a chat as the app keeps it.
struct ChatMessage {
    // The service's id; the store names the messages it makes itself.
    QString id;
    // "user" or "assistant"; other roles the service sends stay as they come.
    QString role;
    // Markdown for the agent's answers.
    QString text;
    QDateTime createdAt;
    // The tools used for this message, as the service lists them.
    std::vector<QString> tools;
    // An answer still receiving pieces.
    bool isStreaming = false;

    bool operator==(const ChatMessage&) const = default;
};

} // namespace nemi
