#include "core/json/JsonParse.h"

#include "core/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace nemi {
namespace {

QJsonValue fieldOf(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = parseJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.object().value(QStringLiteral("f"));
}

TEST(JsonParse, IntegersReadExactlyTheSigned64BitRange)
{
    // Qt alone reads the literals from just below -2^63 down to
    // -2^63 - 1024 as the integer -2^63.
    constexpr std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* literal;
        std::optional<std::int64_t> integer;
    } cases[] = {
        {"-9223372036854775808", minimum},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775809", std::nullopt},
        {"-9223372036854775810", std::nullopt},
        {"-9223372036854776832", std::nullopt},
        {"-9223372036854775809.0", std::nullopt},
        // Even a float wide enough for every 64-bit integer rounds these to -2^63.
        {"-9223372036854775808.5", std::nullopt},
        {"-9223372036854775808.0000001", std::nullopt},
        {"-92233720368547758085e-1", std::nullopt},
        {"-0.0009223372036854775808000001e22", std::nullopt},
        {"-9.223372036854775809e18", std::nullopt},
        {"-9223372036854777856", std::nullopt},
        {"-1e19", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"-9223372036854775807", minimum + 1},
        {"-9.223372036854775808e18", minimum},
        {"-9223372036854775808.000", minimum},
        {"-0.9223372036854775808E+19", minimum},
        {"-0.00092233720368547758080e22", minimum},
        {"4.0", 4},
    };
    for (const auto& c : cases) {
        const QByteArray json = QByteArrayLiteral("{\"f\": ") + c.literal + QByteArrayLiteral("}");
        EXPECT_EQ(jsonInteger(fieldOf(json)), c.integer) << c.literal;
    }
}

TEST(JsonParse, AMendedLiteralStillReadsAsANumberAndTextIsLeftAlone)
{
    EXPECT_DOUBLE_EQ(fieldOf(R"({"f": -9223372036854775809})").toDouble(), -9223372036854775808.0);
    EXPECT_EQ(fieldOf(R"({"g": "-9223372036854775809", "f": "\"-9223372036854775809"})").toString(),
        QStringLiteral("\"-9223372036854775809"));
    const QJsonDocument list = parseJson(R"([-9223372036854775809, 1, -9223372036854775809])");
    EXPECT_EQ(list.array().size(), 3);
    EXPECT_EQ(list.array().at(1).toInteger(), 1);

    QJsonParseError error{};
    EXPECT_TRUE(parseJson("{\"f\": -9223372036854775809", &error).isNull());
    EXPECT_NE(error.error, QJsonParseError::NoError);
}

} // namespace
} // namespace nemi
