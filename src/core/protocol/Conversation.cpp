#include "core/protocol/Conversation.h"

#include "core/json/JsonReader.h"

namespace nemi {

Result<ConversationSummary> ConversationSummary::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ConversationSummary summary;
    summary.id = reader->string(QStringLiteral("id"));
    summary.title = reader->string(QStringLiteral("title"));
    summary.updatedAt = reader->date(QStringLiteral("updatedAt"));
    summary.preview = reader->string(QStringLiteral("preview"));
    summary.kind = reader->optionalString(QStringLiteral("kind"));
    return reader->finish(std::move(summary));
}

Result<ConversationMessageDTO> ConversationMessageDTO::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ConversationMessageDTO message;
    message.id = reader->string(QStringLiteral("id"));
    message.role = reader->string(QStringLiteral("role"));
    message.text = reader->string(QStringLiteral("text"));
    message.createdAt = reader->date(QStringLiteral("createdAt"));
    message.tools = reader->optionalList<QString>(QStringLiteral("tools"), &decodeJsonString);
    message.toolStatus = reader->optionalList<QString>(QStringLiteral("toolStatus"), &decodeJsonString);
    return reader->finish(std::move(message));
}

Result<ConversationDetail> ConversationDetail::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ConversationDetail detail;
    detail.id = reader->string(QStringLiteral("id"));
    detail.title = reader->string(QStringLiteral("title"));
    detail.createdAt = reader->date(QStringLiteral("createdAt"));
    detail.updatedAt = reader->date(QStringLiteral("updatedAt"));
    detail.messages
        = reader->list<ConversationMessageDTO>(QStringLiteral("messages"), &ConversationMessageDTO::decode);
    detail.kind = reader->optionalString(QStringLiteral("kind"));
    detail.hasMore = reader->optionalBoolean(QStringLiteral("hasMore"));
    return reader->finish(std::move(detail));
}

Result<ConversationList> ConversationList::decode(const QJsonValue& value, const QString& path)
{
    auto reader = JsonReader::object(value, path);
    NEMI_TRY(reader);
    ConversationList list;
    list.conversations
        = reader->list<ConversationSummary>(QStringLiteral("conversations"), &ConversationSummary::decode);
    return reader->finish(std::move(list));
}

} // namespace nemi
