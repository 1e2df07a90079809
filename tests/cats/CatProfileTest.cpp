#include "cats/CatProfile.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(CatProfile, ReadsCatJson)
{
    const auto profile = CatProfile::decode(R"({"id": "miso", "name": "Miso", "createdAt": "2025-01-31T09:30:00.5Z",
        "source": "preset", "base": "vantel-cat", "description": null, "jobId": "j1", "extra": true})");
    ASSERT_TRUE(profile.has_value()) << profile.error().message.toStdString();
    EXPECT_EQ(profile->createdAt, QDateTime(QDate(2025, 1, 31), QTime(9, 30, 0, 500), Qt::UTC));
    EXPECT_EQ(profile->source, CatProfile::Source::preset);
    EXPECT_EQ(profile->base, QStringLiteral("vantel-cat"));
    EXPECT_FALSE(profile->description.has_value());
    EXPECT_EQ(profile->jobID, QStringLiteral("j1"));

    const auto plain = CatProfile::decode(R"({"id": "a", "name": "A"})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->createdAt, CatProfile::distantPast());
    EXPECT_EQ(plain->source, CatProfile::Source::generated);
}

TEST(CatProfile, JobIDWinsOverJobId)
{
    const struct {
        const char* json;
        std::optional<const char*> jobID;
    } cases[] = {
        {R"({"id": "a", "name": "A", "jobID": "upper", "jobId": "lower"})", "upper"},
        {R"({"id": "a", "name": "A", "jobID": null, "jobId": "lower"})", "lower"},
        {R"({"id": "a", "name": "A", "jobID": "upper", "jobId": 5})", "upper"},
        {R"({"id": "a", "name": "A"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto profile = CatProfile::decode(c.json);
        ASSERT_TRUE(profile.has_value()) << c.json;
        EXPECT_EQ(profile->jobID, c.jobID ? std::optional(QString::fromUtf8(*c.jobID)) : std::nullopt) << c.json;
    }
}

TEST(CatProfile, UnreadableFiles)
{
    for (const char* json : {
             R"({"id": "a", "name": "A", "createdAt": "yesterday"})",
             R"({"id": "a", "name": "A", "createdAt": "2025-01-31T09:30:00"})",
             R"({"id": "a", "name": "A", "source": "bought"})",
             R"({"id": "a", "name": "A", "base": 3})",
             R"({"id": "a"})",
             R"(["a"])",
             "",
         }) {
        EXPECT_FALSE(CatProfile::decode(json).has_value()) << json;
    }
}

TEST(CatProfile, EncodesJobIDAndOnlyPresentOptionals)
{
    CatProfile profile{QStringLiteral("a"), QStringLiteral("A"), QDateTime(QDate(2025, 1, 31), QTime(9, 30), Qt::UTC),
        CatProfile::Source::generated, std::nullopt, QStringLiteral("a cat"), QStringLiteral("j")};
    const QJsonObject json = profile.toJson();
    EXPECT_EQ(json.keys(), (QStringList{QStringLiteral("createdAt"), QStringLiteral("description"), QStringLiteral("id"),
                               QStringLiteral("jobID"), QStringLiteral("name"), QStringLiteral("source")}));
    EXPECT_EQ(CatProfile::decode(QJsonDocument(json).toJson()), profile);
}

} // namespace
} // namespace nemi
