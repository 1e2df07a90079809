#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace nemi {

// One chat in the chat list.
struct ConversationSummary {
    QString id;
    QString title;
    QDateTime updatedAt;
    QString preview;
    std::optional<QString> kind;

    static Result<ConversationSummary> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const ConversationSummary&) const = default;
};

// One message of a chat.
struct ConversationMessageDTO {
    QString id;
    QString role;
    QString text;
    QDateTime createdAt;
    std::optional<std::vector<QString>> tools;
    std::optional<std::vector<QString>> toolStatus;

    static Result<ConversationMessageDTO> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const ConversationMessageDTO&) const = default;
};

// One chat with its messages.
struct ConversationDetail {
    QString id;
    QString title;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::vector<ConversationMessageDTO> messages;
    std::optional<QString> kind;
    std::optional<bool> hasMore;

    static Result<ConversationDetail> decode(const QJsonValue& value, const QString& path = {});
    bool operator==(const ConversationDetail&) const = default;
};

struct ConversationList {
    std::vector<ConversationSummary> conversations;

    static Result<ConversationList> decode(const QJsonValue& value, const QString& path = {});
};

} // namespace nemi
