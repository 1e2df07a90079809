#include "core/json/JsonReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace nemi {
namespace {

JsonReader readerOf(const char* json)
{
    return JsonReader(QJsonDocument::fromJson(QByteArray(json)).object(), QStringLiteral("rec"));
}

QString errorText(const JsonReader& reader)
{
    return reader.error() ? reader.error()->message : QString();
}

TEST(JsonReader, EveryFieldReaderNamesThePathAndTheRuleItBroke)
{
    using Read = std::function<void(JsonReader&)>;
    const Read string = [](JsonReader& r) { r.string(QStringLiteral("f")); };
    const Read integer = [](JsonReader& r) { r.integer(QStringLiteral("f")); };
    const Read number = [](JsonReader& r) { r.number(QStringLiteral("f")); };
    const Read boolean = [](JsonReader& r) { r.boolean(QStringLiteral("f")); };
    const Read url = [](JsonReader& r) { r.url(QStringLiteral("f")); };
    const Read date = [](JsonReader& r) { r.date(QStringLiteral("f")); };
    const Read object = [](JsonReader& r) { r.jsonObject(QStringLiteral("f")); };
    const Read optionalString = [](JsonReader& r) { r.optionalString(QStringLiteral("f")); };
    const Read optionalDate = [](JsonReader& r) { r.optionalDate(QStringLiteral("f")); };
    const struct {
        const char* json;
        const Read& read;
        const char* error;
    } cases[] = {
        {R"({})", string, "rec.f: missing"},
        {R"({"f":null})", string, "rec.f: null"},
        {R"({"f":1})", string, "rec.f: expected a string"},
        {R"({"f":"x"})", string, ""},
        {R"({"f":1.5})", integer, "rec.f: expected an integer"},
        {R"({"f":1e20})", integer, "rec.f: expected an integer"},
        {R"({"f":"1"})", integer, "rec.f: expected an integer"},
        {R"({"f":-7})", integer, ""},
        {R"({"f":"1"})", number, "rec.f: expected a number"},
        {R"({"f":0})", boolean, "rec.f: expected true or false"},
        {R"({"f":""})", url, "rec.f: expected a URL"},
        {R"({"f":3})", url, "rec.f: expected a URL"},
        {R"({"f":"https://x.test/a"})", url, ""},
        {R"({"f":3})", date, "rec.f: expected a date string"},
        {R"({"f":"yesterday"})", date, "rec.f: bad date yesterday"},
        {R"({"f":[]})", object, "rec.f: expected an object"},
        {R"({})", optionalString, ""},
        {R"({"f":null})", optionalString, ""},
        {R"({"f":false})", optionalString, "rec.f: expected a string"},
        {R"({"f":"2026-03-01"})", optionalDate, "rec.f: bad date 2026-03-01"},
    };
    for (const auto& c : cases) {
        JsonReader reader = readerOf(c.json);
        c.read(reader);
        EXPECT_EQ(errorText(reader), QString::fromUtf8(c.error)) << c.json << " wanted " << c.error;
    }
}

TEST(JsonReader, KeepsTheFirstErrorAndAnswersEmptyValuesAfterIt)
{
    JsonReader reader = readerOf(R"({"a":1,"b":true,"c":"kept","d":2})");
    EXPECT_EQ(reader.string(QStringLiteral("a")), QString());
    EXPECT_EQ(reader.integer(QStringLiteral("b")), 0);
    EXPECT_EQ(reader.optionalString(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(reader.number(QStringLiteral("d")), 0.0);
    EXPECT_EQ(errorText(reader), QStringLiteral("rec.a: expected a string"));
    EXPECT_FALSE(reader.finish(1).has_value());
}

TEST(JsonReader, ReadsPresentValuesAndLeavesAbsentOptionalsEmpty)
{
    JsonReader reader = readerOf(
        R"({"s":"é","i":42,"n":0.5,"b":true,"u":"/rel","d":"2026-03-01T10:20:30Z","o":{"k":1},"z":null})");
    EXPECT_EQ(reader.string(QStringLiteral("s")), QStringLiteral("é"));
    EXPECT_EQ(reader.integer(QStringLiteral("i")), 42);
    EXPECT_EQ(reader.number(QStringLiteral("n")), 0.5);
    EXPECT_TRUE(reader.boolean(QStringLiteral("b")));
    EXPECT_EQ(reader.url(QStringLiteral("u")), QUrl(QStringLiteral("/rel")));
    EXPECT_EQ(reader.date(QStringLiteral("d")), QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(reader.jsonObject(QStringLiteral("o")).value(QStringLiteral("k")).toInt(), 1);
    EXPECT_EQ(reader.optionalInteger(QStringLiteral("z")), std::nullopt);
    EXPECT_EQ(reader.optionalBoolean(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(reader.optionalUrl(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(reader.finish(7), Result<int>(7));
}

TEST(JsonReader, ListElementsFailWithTheirIndexInThePath)
{
    const JsonReader::ElementDecoder<QString> text = decodeJsonString;
    JsonReader reader = readerOf(R"({"good":["a","b"],"bad":["a",2]})");
    EXPECT_EQ(reader.list<QString>(QStringLiteral("good"), text),
        (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reader.optionalList<QString>(QStringLiteral("missing"), text), std::nullopt);
    EXPECT_TRUE(reader.list<QString>(QStringLiteral("bad"), text).empty());
    EXPECT_EQ(errorText(reader), QStringLiteral("rec.bad[1]: expected a string"));
}

} // namespace
} // namespace nemi
