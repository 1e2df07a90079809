#include "core/protocol/ProtocolCodec.h"

#include "core/protocol/ClientMessage.h"
#include "core/protocol/ServerMessage.h"

#include <cmath>
#include <type_traits>

namespace nemi {

namespace {

// Reads the envelope: the payload without "v" and "type", and the type text.
struct Envelope {
    QString type;
    JSONObject payload;
};

Result<Envelope, ProtocolError> openEnvelope(const QByteArray& bytes)
{
    auto object = decodeJSONObject(bytes);
    if (!object) {
        return std::unexpected(ProtocolError{ProtocolError::Kind::malformed, object.error().message});
    }
    const JSONValue* type = find(*object, QStringLiteral("type"));
    if (!type || !type->string()) {
        return std::unexpected(ProtocolError{ProtocolError::Kind::missingType, {}});
    }
    Envelope envelope{*type->string(), std::move(*object)};
    envelope.payload.erase(QStringLiteral("type"));
    envelope.payload.erase(QStringLiteral("v"));
    return envelope;
}

// The size of the text written as UTF-8, as QString::toUtf8 writes it: a
// surrogate without its pair becomes a replacement character of 3 bytes.
qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

JSONObject payloadOf(const ClientMessage& message)
{
    return std::visit(
        [](const auto& case_) -> JSONObject {
            using T = std::decay_t<decltype(case_)>;
            if constexpr (std::is_same_v<T, ClientMessage::TaskStart>) {
                JSONObject payload{{QStringLiteral("task"), case_.task}, {QStringLiteral("prompt"), case_.prompt}};
                if (case_.conversation) {
                    payload.emplace(QStringLiteral("conversation"), *case_.conversation);
                }
                return payload;
            } else if constexpr (std::is_same_v<T, ClientMessage::TaskCancel>) {
                return {{QStringLiteral("task"), case_.task}};
            } else if constexpr (std::is_same_v<T, ClientMessage::ApprovalResponse>) {
                return {{QStringLiteral("id"), case_.id}, {QStringLiteral("decision"), case_.decision}};
            } else if constexpr (std::is_same_v<T, ClientMessage::Ping>) {
                return {};
            } else {
                return case_.wire();
            }
        },
        message.payload);
}

} // namespace

Result<QByteArray> ProtocolCodec::encode(const ClientMessage& message)
{
    JSONObject object = payloadOf(message);
    object.insert_or_assign(QStringLiteral("v"), JSONValue(version));
    object.insert_or_assign(QStringLiteral("type"), message.type());
    return encodeJSON(object);
}

Result<ServerMessage, ProtocolError> ProtocolCodec::decodeServer(const QByteArray& bytes)
{
    auto envelope = openEnvelope(bytes);
    NEMI_TRY(envelope);
    return ServerMessage::read(envelope->type, envelope->payload);
}

Result<ServerMessage, ProtocolError> ProtocolCodec::decodeServerMessage(QStringView message)
{
    // No UTF-8 form is made of a refused message: one far over the limit
    // would cost that much memory again only to be thrown away.
    if (const qsizetype bytes = utf8Size(message); bytes > maxMessageBytes) {
        return std::unexpected(ProtocolError{ProtocolError::Kind::tooLarge, QString::number(bytes)});
    }
    return decodeServer(message.toUtf8());
}

Result<ClientMessage, ProtocolError> ProtocolCodec::decodeClient(const QByteArray& bytes)
{
    auto envelope = openEnvelope(bytes);
    NEMI_TRY(envelope);
    const QString& type = envelope->type;
    const JSONObject& payload = envelope->payload;
    if (type == QLatin1String("task.start")) {
        return ClientMessage{ClientMessage::TaskStart{
            string(payload, QStringLiteral("task")), string(payload, QStringLiteral("prompt")),
            optionalString(payload, QStringLiteral("conversation"))}};
    }
    if (type == QLatin1String("task.cancel")) {
        return ClientMessage{ClientMessage::TaskCancel{string(payload, QStringLiteral("task"))}};
    }
    if (type == QLatin1String("tool.result")) {
        return ClientMessage{ToolResult::fromWire(payload)};
    }
    if (type == QLatin1String("tool.progress")) {
        return ClientMessage{ToolProgress::fromWire(payload)};
    }
    if (type == QLatin1String("device.hello")) {
        return ClientMessage{DeviceHello::fromWire(payload)};
    }
    if (type == QLatin1String("approval.response")) {
        return ClientMessage{ClientMessage::ApprovalResponse{
            string(payload, QStringLiteral("id")), string(payload, QStringLiteral("decision"))}};
    }
    if (type == QLatin1String("ping")) {
        return ClientMessage{ClientMessage::Ping{}};
    }
    return std::unexpected(ProtocolError{ProtocolError::Kind::unknownType, type});
}

QString ProtocolCodec::string(const JSONObject& payload, const QString& key)
{
    return optionalString(payload, key).value_or(QString());
}

std::int64_t ProtocolCodec::integer(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    const auto number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= wholeNumberLimit) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(*number));
}

std::optional<QString> ProtocolCodec::optionalString(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    return value ? value->stringValue() : std::nullopt;
}

std::optional<QString> ProtocolCodec::stringOnly(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    if (!value || !value->string()) {
        return std::nullopt;
    }
    return *value->string();
}

std::optional<bool> ProtocolCodec::optionalBool(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    return value ? value->boolean() : std::nullopt;
}

std::optional<double> ProtocolCodec::optionalDouble(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    const auto number = value ? value->number() : std::nullopt;
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::int64_t> ProtocolCodec::optionalInteger(const JSONObject& payload, const QString& key)
{
    const JSONValue* value = find(payload, key);
    return value ? value->integerValue() : std::nullopt;
}

} // namespace nemi
