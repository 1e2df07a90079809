#include "core/json/JsonReader.h"

#include "core/json/IsoDate.h"

namespace nemi {

namespace {

std::unexpected<Error> wrongType(const QString& path, const char* what)
{
    return failure(path + QStringLiteral(": expected ") + QLatin1String(what));
}

} // namespace

std::optional<std::int64_t> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    // toInteger answers its fallback for anything that is not a whole number
    // in 64-bit range, so two different fallbacks tell the cases apart.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1)) {
        return std::nullopt;
    }
    return first;
}

Result<QString> decodeJsonString(const QJsonValue& value, const QString& path)
{
    if (!value.isString()) {
        return wrongType(path, "a string");
    }
    return value.toString();
}

Result<std::int64_t> decodeJsonInteger(const QJsonValue& value, const QString& path)
{
    const auto integer = jsonInteger(value);
    if (!integer) {
        return wrongType(path, "an integer");
    }
    return *integer;
}

Result<double> decodeJsonNumber(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble()) {
        return wrongType(path, "a number");
    }
    return value.toDouble();
}

Result<bool> decodeJsonBoolean(const QJsonValue& value, const QString& path)
{
    if (!value.isBool()) {
        return wrongType(path, "true or false");
    }
    return value.toBool();
}

Result<QUrl> decodeJsonUrl(const QJsonValue& value, const QString& path)
{
    if (value.isString() && !value.toString().isEmpty()) {
        QUrl url(value.toString(), QUrl::StrictMode);
        if (url.isValid()) {
            return url;
        }
    }
    return wrongType(path, "a URL");
}

Result<QDateTime> decodeJsonDate(const QJsonValue& value, const QString& path)
{
    if (!value.isString()) {
        return wrongType(path, "a date string");
    }
    auto date = IsoDate::parse(value.toString());
    if (!date) {
        return failure(path + QStringLiteral(": bad date ") + value.toString());
    }
    return *date;
}

Result<QJsonObject> decodeJsonObject(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        return wrongType(path, "an object");
    }
    return value.toObject();
}

JsonReader::JsonReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{
}

Result<JsonReader> JsonReader::object(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        return wrongType(path.isEmpty() ? QStringLiteral("value") : path, "an object");
    }
    return JsonReader(value.toObject(), path);
}

QString JsonReader::pathOf(const QString& key) const
{
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

void JsonReader::fail(const QString& key, const QString& message)
{
    if (!m_error) {
        m_error = Error{pathOf(key) + QStringLiteral(": ") + message};
    }
}

std::optional<QJsonValue> JsonReader::present(const QString& key, bool required)
{
    if (m_error) {
        return std::nullopt;
    }
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd() || found->isNull()) {
        if (required) {
            fail(key, found == m_object.constEnd() ? QStringLiteral("missing") : QStringLiteral("null"));
        }
        return std::nullopt;
    }
    return *found;
}

} // namespace nemi
