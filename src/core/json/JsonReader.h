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

    QString string(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    std::int64_t integer(const QString& key);
    std::optional<std::int64_t> optionalInteger(const QString& key);
    double number(const QString& key);
    std::optional<double> optionalNumber(const QString& key);
    bool boolean(const QString& key);
    std::optional<bool> optionalBoolean(const QString& key);
    QUrl url(const QString& key);
    std::optional<QUrl> optionalUrl(const QString& key);
    QDateTime date(const QString& key);
    std::optional<QDateTime> optionalDate(const QString& key);
    QJsonObject jsonObject(const QString& key);
    std::optional<QJsonObject> optionalJsonObject(const QString& key);

    template <typename T>
    using ElementDecoder = std::function<Result<T>(const QJsonValue&, const QString& path)>;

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
    // The value at key when it is present and not null; records a failure when
    // a required one is missing.
    std::optional<QJsonValue> present(const QString& key, bool required);
    void failType(const QString& key, const char* expected);

    template <typename T>
    std::optional<std::vector<T>> decodeList(const QString& key, const ElementDecoder<T>& decode, bool required)
    {
        const auto value = present(key, required);
        if (!value) {
            return std::nullopt;
        }
        if (!value->isArray()) {
            failType(key, "an array");
            return std::nullopt;
        }
        std::vector<T> out;
        const QJsonArray array = value->toArray();
        out.reserve(static_cast<std::size_t>(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString path = pathOf(key) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            Result<T> element = decode(array.at(i), path);
            if (!element) {
                if (!m_error) {
                    m_error = element.error();
                }
                return std::nullopt;
            }
            out.push_back(std::move(*element));
        }
        return out;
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
            if (!m_error) {
                m_error = decoded.error();
            }
            return std::nullopt;
        }
        return std::move(*decoded);
    }

    QJsonObject m_object;
    QString m_path;
    std::optional<Error> m_error;
};

// Reads a JSON integer as a signed 64-bit value: whole numbers only, within range.
std::optional<std::int64_t> jsonInteger(const QJsonValue& value);

// A JSON string that parses as an absolute or relative URL, strictly.
std::optional<QUrl> jsonUrl(const QJsonValue& value);

} // namespace nemi
