#include "core/protocol/JSONValue.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nemi {
namespace {

using test::object;

TEST(JSONValue, ReadsEveryJSONTypeIntoItsCase)
{
    const JSONObject read = object(R"({"s":"12","n":1,"z":0,"b":true,"o":{"k":null},"a":[1.5,"x"],"null":null})");
    EXPECT_EQ(read.at(QStringLiteral("s")), JSONValue(QStringLiteral("12")));
    EXPECT_EQ(read.at(QStringLiteral("n")), JSONValue(1.0));
    EXPECT_TRUE(read.at(QStringLiteral("z")).isNumber());
    EXPECT_EQ(read.at(QStringLiteral("b")), JSONValue(true));
    EXPECT_EQ(read.at(QStringLiteral("o")), JSONValue(JSONObject{{QStringLiteral("k"), JSONValue()}}));
    EXPECT_EQ(read.at(QStringLiteral("a")), JSONValue(JSONArray{1.5, QStringLiteral("x")}));
    EXPECT_TRUE(read.at(QStringLiteral("null")).isNull());
    // Objects compare as maps, numbers as doubles.
    EXPECT_EQ(object(R"({"a":1,"b":2})"), object(R"({"b":2.0,"a":1})"));
}

TEST(JSONValue, IntegerValueTakesOnlyExactWholeNumbersBelowTheLimit)
{
    const struct {
        JSONValue value;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {JSONValue(3.0), 3},
        {JSONValue(-3.0), -3},
        {JSONValue(3.5), std::nullopt},
        {JSONValue(8999999999999999.0), 8999999999999999},
        {JSONValue(9e15), std::nullopt},
        {JSONValue(1e16), std::nullopt},
        {JSONValue(std::numeric_limits<double>::infinity()), std::nullopt},
        {JSONValue(std::nan("")), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue(QStringLiteral("3")), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.integerValue(), c.expected) << c.value.stringValue().value_or(QString()).toStdString();
    }
}

TEST(JSONValue, StringValueWritesNumbersInShortestFormWithAFractionKept)
{
    const struct {
        JSONValue value;
        std::optional<QString> expected;
    } cases[] = {
        {JSONValue(42.0), QStringLiteral("42.0")},
        {JSONValue(3.0), QStringLiteral("3.0")},
        {JSONValue(0.25), QStringLiteral("0.25")},
        {JSONValue(0.1), QStringLiteral("0.1")},
        {JSONValue(-0.5), QStringLiteral("-0.5")},
        {JSONValue(0.0), QStringLiteral("0.0")},
        {JSONValue(1000000.0), QStringLiteral("1000000.0")},
        {JSONValue(1e16), QStringLiteral("1e+16")},
        {JSONValue(1e-5), QStringLiteral("1e-05")},
        {JSONValue(true), QStringLiteral("true")},
        {JSONValue(false), QStringLiteral("false")},
        {JSONValue(QStringLiteral("x")), QStringLiteral("x")},
        {JSONValue(), std::nullopt},
        {JSONValue(JSONObject{}), std::nullopt},
        {JSONValue(JSONArray{}), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.stringValue(), c.expected) << c.expected.value_or(QStringLiteral("nothing")).toStdString();
    }
}

TEST(JSONValue, EncodesCompactJSONThatReadsBackEqual)
{
    const JSONObject value{
        {QStringLiteral("text"), QString::fromUtf8("quote \" slash \\ line\n tab\t bell\x07 cat 🐱")},
        {QStringLiteral("whole"), 1},
        {QStringLiteral("big"), 1e300},
        {QStringLiteral("fraction"), 0.1},
        {QStringLiteral("list"), JSONArray{JSONValue(), false, JSONObject{}}},
    };
    const auto bytes = encodeJSON(value);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->contains("\"whole\":1}")) << bytes->constData();
    EXPECT_TRUE(bytes->contains("\"big\":1e+300,")) << bytes->constData();
    EXPECT_TRUE(bytes->contains("\\u0007")) << bytes->constData();
    EXPECT_EQ(decodeJSONObject(*bytes), value);
}

TEST(JSONValue, RefusesToWriteNumbersThatAreNotFinite)
{
    for (const double number : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(encodeJSON(JSONObject{{QStringLiteral("n"), number}}).has_value());
        EXPECT_FALSE(encodeJSON(JSONObject{{QStringLiteral("deep"), JSONArray{JSONObject{{QStringLiteral("n"), number}}}}})
                         .has_value());
        EXPECT_FALSE(encodeJSONValue(JSONArray{1, number}).has_value());
    }
    // Any value on its own writes as it would inside an object.
    EXPECT_EQ(encodeJSONValue(QStringLiteral("a\"b")), QByteArray(R"("a\"b")"));
    EXPECT_EQ(encodeJSONValue(JSONArray{3, true, JSONValue()}), QByteArray("[3,true,null]"));
}

TEST(JSONValue, ReadsOnlyObjectsAndRefusesBrokenOrHostileInput)
{
    for (const char* text : {"[1,2]", "\"text\"", "12", "", "{", "{\"a\":}", "{\"a\":1}x", "nul"}) {
        EXPECT_FALSE(decodeJSONObject(QByteArray(text)).has_value()) << text;
    }
    const QByteArray deep = QByteArray("{\"a\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    EXPECT_FALSE(decodeJSONObject(deep).has_value());
}

} // namespace
} // namespace nemi
