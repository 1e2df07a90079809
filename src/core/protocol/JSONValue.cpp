#include "core/protocol/JSONValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <charconv>
#include <cmath>

namespace nemi {

namespace {

// Below 2^53 a double prints in plain decimal; above, with an exponent.
constexpr double plainLimit = 9007199254740992.0;

JSONValue fromQt(const QJsonValue& value);

JSONObject fromQt(const QJsonObject& source)
{
    JSONObject object;
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        object.insert_or_assign(it.key(), fromQt(it.value()));
    }
    return object;
}

JSONValue fromQt(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return JSONValue(value.toBool());
    case QJsonValue::Double:
        return JSONValue(value.toDouble());
    case QJsonValue::String:
        return JSONValue(value.toString());
    case QJsonValue::Object:
        return JSONValue(fromQt(value.toObject()));
    case QJsonValue::Array: {
        JSONArray array;
        const QJsonArray source = value.toArray();
        array.reserve(static_cast<std::size_t>(source.size()));
        for (const QJsonValue& element : source) {
            array.push_back(fromQt(element));
        }
        return JSONValue(std::move(array));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return JSONValue();
}

void writeString(QByteArray& out, const QString& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    // Copies runs that need no escape in one go: long texts (screenshots as
    // base64) are nearly all such a run.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        out.append(utf8.constData() + runStart, i - runStart);
        runStart = i + 1;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(utf8.constData() + runStart, utf8.size() - runStart);
    out.append('"');
}

bool write(QByteArray& out, const JSONValue& value);

bool writeObject(QByteArray& out, const JSONObject& object)
{
    out.append('{');
    bool first = true;
    for (const auto& [key, element] : object) {
        if (!first) {
            out.append(',');
        }
        first = false;
        writeString(out, key);
        out.append(':');
        if (!write(out, element)) {
            return false;
        }
    }
    out.append('}');
    return true;
}

bool writeNumber(QByteArray& out, double number)
{
    if (!std::isfinite(number)) {
        return false;
    }
    char buffer[32];
    // Whole numbers go out as plain digits (1, not 1e+00), whatever is shorter.
    const auto result = std::trunc(number) == number && std::fabs(number) < plainLimit
        ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
        : std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr - buffer);
    return true;
}

bool write(QByteArray& out, const JSONValue& value)
{
    if (const QString* text = value.string()) {
        writeString(out, *text);
        return true;
    }
    if (const auto number = value.number()) {
        return writeNumber(out, *number);
    }
    if (const auto flag = value.boolean()) {
        out.append(*flag ? "true" : "false");
        return true;
    }
    if (const JSONObject* object = value.object()) {
        return writeObject(out, *object);
    }
    if (const JSONArray* array = value.array()) {
        out.append('[');
        bool first = true;
        for (const JSONValue& element : *array) {
            if (!first) {
                out.append(',');
            }
            first = false;
            if (!write(out, element)) {
                return false;
            }
        }
        out.append(']');
        return true;
    }
    out.append("null");
    return true;
}

std::unexpected<Error> notFinite()
{
    return failure(QStringLiteral("A number that is not finite can't be written as JSON."));
}

// Rough size of the JSON text, so a large payload is written without
// growing the buffer again and again.
qsizetype estimatedSize(const JSONValue& value);

qsizetype estimatedSize(const JSONObject& object)
{
    qsizetype size = 2;
    for (const auto& [key, element] : object) {
        size += key.size() + 4 + estimatedSize(element);
    }
    return size;
}

qsizetype estimatedSize(const JSONValue& value)
{
    if (const QString* text = value.string()) {
        return text->size() + 2;
    }
    if (const JSONObject* object = value.object()) {
        return estimatedSize(*object);
    }
    if (const JSONArray* array = value.array()) {
        qsizetype size = 2;
        for (const JSONValue& element : *array) {
            size += 1 + estimatedSize(element);
        }
        return size;
    }
    return 24;
}

} // namespace

std::optional<double> JSONValue::number() const
{
    if (const double* value = std::get_if<double>(&m_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::boolean() const
{
    if (const bool* value = std::get_if<bool>(&m_value)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::integerValue() const
{
    const auto value = number();
    if (!value || !std::isfinite(*value) || std::trunc(*value) != *value || std::fabs(*value) >= wholeNumberLimit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

QString numberText(double number)
{
    char buffer[64];
    const double magnitude = std::fabs(number);
    std::to_chars_result result{};
    if (!std::isfinite(number) || magnitude == 0 || (magnitude >= 1e-4 && magnitude < plainLimit)) {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    }
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(number) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const QString* text = string()) {
        return *text;
    }
    if (const auto value = number()) {
        return numberText(*value);
    }
    if (const auto flag = boolean()) {
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    return std::nullopt;
}

const JSONValue* find(const JSONObject& object, const QString& key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

Result<QByteArray> encodeJSON(const JSONObject& object)
{
    QByteArray out;
    out.reserve(estimatedSize(object));
    if (!writeObject(out, object)) {
        return notFinite();
    }
    return out;
}

Result<QByteArray> encodeJSONValue(const JSONValue& value)
{
    QByteArray out;
    out.reserve(estimatedSize(value));
    if (!write(out, value)) {
        return notFinite();
    }
    return out;
}

Result<JSONObject> decodeJSONObject(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return failure(QStringLiteral("Not JSON: ") + error.errorString() + QStringLiteral(" at offset ")
            + QString::number(error.offset) + QLatin1Char('.'));
    }
    if (!document.isObject()) {
        return failure(QStringLiteral("The JSON is not an object."));
    }
    return fromQt(document.object());
}

} // namespace nemi
