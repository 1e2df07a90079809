#include "core/json/JsonReader.h"

#include "core/json/IsoDate.h"

namespace nemi {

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

std::optional<QUrl> jsonUrl(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) {
        return std::nullopt;
    }
    return url;
}

JsonReader::JsonReader(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{
}

Result<JsonReader> JsonReader::object(const QJsonValue& value, const QString& path)
{
    if (!value.isObject()) {
        return failure((path.isEmpty() ? QStringLiteral("value") : path) + QStringLiteral(": expected an object"));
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

void JsonReader::failType(const QString& key, const char* expected)
{
    fail(key, QStringLiteral("expected ") + QLatin1String(expected));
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

std::optional<QString> JsonReader::optionalString(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isString()) {
        failType(key, "a string");
        return std::nullopt;
    }
    return value->toString();
}

QString JsonReader::string(const QString& key)
{
    const auto value = present(key, true);
    if (!value) {
        return {};
    }
    if (!value->isString()) {
        failType(key, "a string");
        return {};
    }
    return value->toString();
}

std::optional<std::int64_t> JsonReader::optionalInteger(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    const auto integer = jsonInteger(*value);
    if (!integer) {
        failType(key, "an integer");
    }
    return integer;
}

std::int64_t JsonReader::integer(const QString& key)
{
    if (!present(key, true)) {
        return 0;
    }
    return optionalInteger(key).value_or(0);
}

std::optional<double> JsonReader::optionalNumber(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isDouble()) {
        failType(key, "a number");
        return std::nullopt;
    }
    return value->toDouble();
}

double JsonReader::number(const QString& key)
{
    if (!present(key, true)) {
        return 0;
    }
    return optionalNumber(key).value_or(0);
}

std::optional<bool> JsonReader::optionalBoolean(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isBool()) {
        failType(key, "true or false");
        return std::nullopt;
    }
    return value->toBool();
}

bool JsonReader::boolean(const QString& key)
{
    if (!present(key, true)) {
        return false;
    }
    return optionalBoolean(key).value_or(false);
}

std::optional<QUrl> JsonReader::optionalUrl(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    auto url = jsonUrl(*value);
    if (!url) {
        failType(key, "a URL");
    }
    return url;
}

QUrl JsonReader::url(const QString& key)
{
    if (!present(key, true)) {
        return {};
    }
    return optionalUrl(key).value_or(QUrl{});
}

std::optional<QDateTime> JsonReader::optionalDate(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isString()) {
        failType(key, "a date string");
        return std::nullopt;
    }
    auto date = IsoDate::parse(value->toString());
    if (!date) {
        fail(key, QStringLiteral("bad date ") + value->toString());
    }
    return date;
}

QDateTime JsonReader::date(const QString& key)
{
    if (!present(key, true)) {
        return {};
    }
    return optionalDate(key).value_or(QDateTime{});
}

std::optional<QJsonObject> JsonReader::optionalJsonObject(const QString& key)
{
    const auto value = present(key, false);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isObject()) {
        failType(key, "an object");
        return std::nullopt;
    }
    return value->toObject();
}

QJsonObject JsonReader::jsonObject(const QString& key)
{
    if (!present(key, true)) {
        return {};
    }
    return optionalJsonObject(key).value_or(QJsonObject{});
}

} // namespace nemi
