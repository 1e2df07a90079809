#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace nemi {

class JSONValue;

// From this magnitude on a number is not a whole number on the wire: beyond it
// doubles stop holding every integer exactly.
inline constexpr double wholeNumberLimit = 9e15;

using JSONObject = std::map<QString, JSONValue>;
using JSONArray = std::vector<JSONValue>;

// One value of a wire payload. Every JSON number is held as a double: the
// wire has no separate integer type.
class JSONValue {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    JSONValue()
        : m_value(Null{})
    {
    }
    JSONValue(Null)
        : m_value(Null{})
    {
    }
    JSONValue(QString text)
        : m_value(std::move(text))
    {
    }
    JSONValue(const char*) = delete; // say QStringLiteral, so no text is read as Latin-1 by accident
    JSONValue(double number)
        : m_value(number)
    {
    }
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    JSONValue(T number)
        : m_value(static_cast<double>(number))
    {
    }
    JSONValue(bool flag)
        : m_value(flag)
    {
    }
    JSONValue(JSONObject object)
        : m_value(std::move(object))
    {
    }
    JSONValue(JSONArray array)
        : m_value(std::move(array))
    {
    }

    bool isString() const { return std::holds_alternative<QString>(m_value); }
    bool isNumber() const { return std::holds_alternative<double>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isObject() const { return std::holds_alternative<JSONObject>(m_value); }
    bool isArray() const { return std::holds_alternative<JSONArray>(m_value); }
    bool isNull() const { return std::holds_alternative<Null>(m_value); }

    // The payload of the matching case, or nothing for another case.
    const QString* string() const { return std::get_if<QString>(&m_value); }
    std::optional<double> number() const;
    std::optional<bool> boolean() const;
    const JSONObject* object() const { return std::get_if<JSONObject>(&m_value); }
    const JSONArray* array() const { return std::get_if<JSONArray>(&m_value); }

    // A number that is integral, finite and of magnitude below 9e15.
    std::optional<std::int64_t> integerValue() const;

    // Text of a string, number or bool: numbers in their shortest decimal
    // form that reads back as the same double, integral ones with ".0"
    // (3 -> "3.0", 0.25 -> "0.25", 1e16 -> "1e+16"); nothing for the rest.
    std::optional<QString> stringValue() const;

    bool operator==(const JSONValue&) const = default;

private:
    std::variant<QString, double, bool, JSONObject, JSONArray, Null> m_value;
};

// The value at key, when the object holds it.
const JSONValue* find(const JSONObject& object, const QString& key);

// Compact JSON (UTF-8) of an object. Numbers that are not finite have no JSON
// form and fail instead of turning into null.
Result<QByteArray> encodeJSON(const JSONObject& object);
// The same for any value: "text" with its quotes, 3, true, [1,2], null.
Result<QByteArray> encodeJSONValue(const JSONValue& value);

// Reads bytes that must hold one JSON object.
Result<JSONObject> decodeJSONObject(const QByteArray& bytes);

// Number text as stringValue writes it.
QString numberText(double number);

} // namespace nemi
