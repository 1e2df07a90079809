#include "core/protocol/RemoteCat.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(RemoteCat, DecodesEveryField)
{
    const auto cat = RemoteCat::decode(json(R"({
        "id": "c1", "name": "Miso", "description": null, "base": "vantel-cat",
        "createdAt": "2026-03-01T10:20:30.123456Z", "unknown": 5,
        "files": [{"path": "cat.json", "url": "https://example.test/c1/cat.json"}]})"));
    ASSERT_TRUE(cat.has_value()) << cat.error().message.toStdString();
    EXPECT_EQ(cat->id, QStringLiteral("c1"));
    EXPECT_FALSE(cat->description.has_value());
    EXPECT_EQ(cat->base, QStringLiteral("vantel-cat"));
    EXPECT_FALSE(cat->jobId.has_value());
    EXPECT_EQ(cat->createdAt.time().msec(), 123);
    ASSERT_EQ(cat->files.size(), 1u);
    EXPECT_EQ(cat->files[0].url, QUrl(QStringLiteral("https://example.test/c1/cat.json")));
}

TEST(RemoteCat, BrokenFieldsFailTheWholeRecordWithTheirPath)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"({"name":"a","createdAt":"2026-03-01T10:20:30Z","files":[]})", "id: missing"},
        {R"({"id":null,"name":"a","createdAt":"2026-03-01T10:20:30Z","files":[]})", "id: null"},
        {R"({"id":1,"name":"a","createdAt":"2026-03-01T10:20:30Z","files":[]})", "id: expected a string"},
        {R"({"id":"c","name":"a","createdAt":"2026-03-01","files":[]})", "createdAt: bad date 2026-03-01"},
        {R"({"id":"c","name":"a","createdAt":"2026-03-01T10:20:30Z","files":[{"path":"x"}]})",
            "files[0].url: missing"},
        {R"({"id":"c","name":"a","createdAt":"2026-03-01T10:20:30Z","files":[{"path":"x","url":"a b"}]})",
            "files[0].url: expected a URL"},
        {R"({"id":"c","name":"a","createdAt":"2026-03-01T10:20:30Z","files":[],"jobId":7})",
            "jobId: expected a string"},
    };
    for (const auto& c : cases) {
        const auto cat = RemoteCat::decode(json(c.body));
        ASSERT_FALSE(cat.has_value()) << c.body;
        EXPECT_EQ(cat.error().message, QString::fromUtf8(c.message)) << c.body;
    }
    EXPECT_FALSE(RemoteCat::decode(QJsonValue(QStringLiteral("cat"))).has_value());
}

} // namespace
} // namespace nemi
