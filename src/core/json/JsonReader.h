#pragma once

#include "core/Result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace nemi {

// Reads a JSON integer as a signed 64-bit value: whole numbers only, within
// range, as long as the document was read with parseJson.
std::optional<std::int64_t> jsonInteger(const QJsonValue& value);

// Decoders of one plain value, for a field or a list element alike; a failure
// names the path of the value and the type it should have had.
Result<QString> decodeJsonString(const QJsonValue& value, const QString& path);
Result<std::int64_t> decodeJsonInteger(const QJsonValue& value, const QString& path);
Result<double> decodeJsonNumber(const QJsonValue& value, const QString& path);
Result<bool> decodeJsonBoolean(const QJsonValue& value, const QString& path);
// A non-empty string that parses strictly as an absolute or relative URL.
Result<QUrl> decodeJsonUrl(const QJsonValue& value, const QString& path);
// An internet date-time string (see IsoDate).
Result<QDateTime> decodeJsonDate(const QJsonValue& value, const QString& path);
Result<QJsonObject> decodeJsonObject(const QJsonValue& value, const QString& path);

// A JSON array whose every element decodes; the first failing element fails
// the whole list with its own path ("path[3]...").
template <typename T, typename Decode>
Result<std::vector<T>> decodeJsonArray(const QJsonValue& value, const QString& path, const Decode& decodeElement)
{
    if (!value.isArray()) {
        return failure(path + QStringLiteral(": expected an array"));
    }
    const QJsonArray array = value.toArray();
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        Result<T> element = decodeElement(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
        NEMI_TRY(element);
        out.push_back(std::move(*element));
    }
    return out;
}

// Strict reading of one JSON object into a record. Keys are matched exactly;
// a required field must be present, not null and of its type; an optional one
// is absent when missing or null and must otherwise have its type. The first
// broken rule is kept (with the path of the field) and every later read
// returns an empty value, so a decoder reads all fields and checks `error()`
// once at the end.
class JsonReader {
public:
    explicit JsonReader(QJsonObject object, QString path = {});

    // Reads a JSON value that must be an object.
    static Result<JsonReader> object(const QJsonValue& value, const QString& path = {});

    template <typename T>
    using ElementDecoder = std::function<Result<T>(const QJsonValue&, const QString& path)>;

    QString string(const QString& key) { return record<QString>(key, decodeJsonString); }
    std::optional<QString> optionalString(const QString& key) { return optionalRecord<QString>(key, decodeJsonString); }
    std::int64_t integer(const QString& key) { return record<std::int64_t>(key, decodeJsonInteger); }
    std::optional<std::int64_t> optionalInteger(const QString& key)
    {
        return optionalRecord<std::int64_t>(key, decodeJsonInteger);
    }
    double number(const QString& key) { return record<double>(key, decodeJsonNumber); }
    std::optional<double> optionalNumber(const QString& key) { return optionalRecord<double>(key, decodeJsonNumber); }
    bool boolean(const QString& key) { return record<bool>(key, decodeJsonBoolean); }
    std::optional<bool> optionalBoolean(const QString& key) { return optionalRecord<bool>(key, decodeJsonBoolean); }
    QUrl url(const QString& key) { return record<QUrl>(key, decodeJsonUrl); }
    std::optional<QUrl> optionalUrl(const QString& key) { return optionalRecord<QUrl>(key, decodeJsonUrl); }
    QDateTime date(const QString& key) { return record<QDateTime>(key, decodeJsonDate); }
    std::optional<QDateTime> optionalDate(const QString& key) { return optionalRecord<QDateTime>(key, decodeJsonDate); }
    QJsonObject jsonObject(const QString& key) { return record<QJsonObject>(key, decodeJsonObject); }
    std::optional<QJsonObject> optionalJsonObject(const QString& key)
    {
        return optionalRecord<QJsonObject>(key, decodeJsonObject);
    }

    template <typename T>
    std::vector<T> list(const QString& key, const ElementDecoder<T>& decode)
    {
        return decodeList<T>(key, decode, /*required=*/true).value_or(std::vector<T>{});
    }

    template <typename T>
    std::optional<std::vector<T>> optionalList(const QString& key, const ElementDecoder<T>& decode)
    {
        return decodeList<T>(key, decode, /*required=*/false);
    }

    template <typename T>
    T record(const QString& key, const ElementDecoder<T>& decode)
    {
        return decodeRecord<T>(key, decode, /*required=*/true).value_or(T{});
    }

    template <typename T>
    std::optional<T> optionalRecord(const QString& key, const ElementDecoder<T>& decode)
    {
        return decodeRecord<T>(key, decode, /*required=*/false);
    }

    bool contains(const QString& key) const { return m_object.contains(key); }
    const QJsonObject& json() const { return m_object; }
    QString pathOf(const QString& key) const;

    // Records a failure found by the caller (a rule beyond the field types).
    void fail(const QString& key, const QString& message);
    const std::optional<Error>& error() const { return m_error; }

    // The decoded value, or the first error.
    template <typename T>
    Result<T> finish(T value) const
    {
        if (m_error) {
            return std::unexpected(*m_error);
        }
        return value;
    }

private:
    // The value at key when it is present and not null, and no error is kept
    // yet; records a failure when a required one is missing.
    std::optional<QJsonValue> present(const QString& key, bool required);

    template <typename T>
    std::optional<std::vector<T>> decodeList(const QString& key, const ElementDecoder<T>& decode, bool required)
    {
        const auto value = present(key, required);
        if (!value) {
            return std::nullopt;
        }
        Result<std::vector<T>> list = decodeJsonArray<T>(*value, pathOf(key), decode);
        if (!list) {
            m_error = list.error();
            return std::nullopt;
        }
        return std::move(*list);
    }

    template <typename T>
    std::optional<T> decodeRecord(const QString& key, const ElementDecoder<T>& decode, bool required)
    {
        const auto value = present(key, required);
        if (!value) {
            return std::nullopt;
        }
        Result<T> decoded = decode(*value, pathOf(key));
        if (!decoded) {
            m_error = decoded.error();
            return std::nullopt;
        }
        return std::move(*decoded);
    }

    QJsonObject m_object;
    QString m_path;
    std::optional<Error> m_error;
};

} // namespace nemi
