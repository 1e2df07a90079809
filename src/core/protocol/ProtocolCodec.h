#pragma once

#include "core/Result.h"
#include "core/protocol/JSONValue.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

struct ClientMessage;
struct ServerMessage;

// Why a text the socket received could not be read as a message.
struct ProtocolError {
    enum class Kind {
        unknownType, // a client message of a type this side does not send
        missingType, // no "type", or one that is not a JSON string
        malformed, // not JSON, or not a JSON object
        tooLarge, // a message over the size the socket reads, left unread
    };

    Kind kind;
    QString detail; // the type text, what the JSON reader said, or the message's size in bytes

    bool operator==(const ProtocolError&) const = default;
};

// Every agent message is one flat JSON object: "v" (the protocol version),
// "type", and the payload keys beside them. Stateless: any thread may call it.
class ProtocolCodec {
public:
    static constexpr int version = 1;

    // Fails only when a payload holds a number that is not finite.
    static Result<QByteArray> encode(const ClientMessage& message);

    // "v" is never read: every version is read the same way. A type this
    // side does not know is kept as an unknown message, never an error.
    static Result<ServerMessage, ProtocolError> decodeServer(const QByteArray& bytes);

    // The largest text message of the agent socket that is read, in bytes
    // of UTF-8; the socket refuses larger ones before it holds them.
    // Reading one takes the JSON reader a time and a memory that grow with
    // its size; the largest the service sends, an answer piece of a
    // megabyte, takes 6 MB and its envelope even with every byte of its text
    // written as a six-byte \u escape.
    static constexpr qsizetype maxMessageBytes = 8 * 1024 * 1024;

    // One text message of the agent socket: decodeServer, but a message over
    // maxMessageBytes is refused (tooLarge) before any of it is read.
    static Result<ServerMessage, ProtocolError> decodeServerMessage(QStringView message);

    // The mirror of encode, for tests and tools.
    static Result<ClientMessage, ProtocolError> decodeClient(const QByteArray& bytes);

    // Payload readers: they never fail, so a service that leaves out or
    // mistypes a field still gets its message through.

    // Missing, object, array or null give the empty text; numbers and bools
    // their text (42 -> "42.0").
    static QString string(const JSONObject& payload, const QString& key);
    // Missing, not a number, not finite or of magnitude 9e15 or more give 0;
    // a fraction is cut toward zero.
    static std::int64_t integer(const JSONObject& payload, const QString& key);
    // As string, but absent where string gives the empty text for a
    // missing key, an object, an array or null.
    static std::optional<QString> optionalString(const JSONObject& payload, const QString& key);
    // The value when it is a JSON string, else absent.
    static std::optional<QString> stringOnly(const JSONObject& payload, const QString& key);
    // The value when it is a JSON bool, else absent.
    static std::optional<bool> optionalBool(const JSONObject& payload, const QString& key);
    // A finite number, else absent.
    static std::optional<double> optionalDouble(const JSONObject& payload, const QString& key);
    // A whole number by JSONValue::integerValue, else absent.
    static std::optional<std::int64_t> optionalInteger(const JSONObject& payload, const QString& key);
};

} // namespace nemi
