#include "core/protocol/AccountRecords.h"
#include "core/protocol/CatJob.h"
#include "core/protocol/Catalog.h"
#include "core/protocol/Conversation.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QJsonValue recordJson(const char* text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}

const char* const job = R"({"id":"j1","name":"Miso","description":"grey tabby","model":"m1","mode":"photo",
    "stage":"clips","progress":{"stills":2,"stillsTotal":4,"clips":0,"clipsTotal":12},
    "stills":[{"name":"sit","state":"done","preview":"https://cdn.test/sit.png"}],
    "clips":[{"name":"walk","state":"queued","seam":0.25}],"catID":"ignored"})";

TEST(ServiceRecords, AccountReplies)
{
    const auto bare = Me::decode(recordJson(R"({"user":{"id":"u1"}})"));
    ASSERT_TRUE(bare.has_value()) << bare.error().message.toStdString();
    EXPECT_EQ(*bare, (Me{AccountUser{QStringLiteral("u1"), std::nullopt, std::nullopt}, std::nullopt, std::nullopt}));

    const auto full = Me::decode(recordJson(
        R"({"user":{"id":"u1","email":"mia@example.test","name":"Mia"},"timezone":"Europe/Berlin","features":{"push":true}})"));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->user.email, QStringLiteral("mia@example.test"));
    EXPECT_EQ(full->features, (Me::Features{true, std::nullopt, std::nullopt}));

    const struct {
        const char* text;
        const char* message;
    } broken[] = {
        {R"({"user":{"email":"a@b.c"}})", "user.id: missing"},
        {R"({"user":null})", "user: null"},
        {R"({"user":{"id":"u1"},"features":{"push":"yes"}})", "features.push: expected true or false"},
    };
    for (const auto& c : broken) {
        const auto me = Me::decode(recordJson(c.text));
        ASSERT_FALSE(me.has_value()) << c.text;
        EXPECT_EQ(me.error().message, QString::fromUtf8(c.message));
    }

    const auto signIn = SignIn::decode(recordJson(R"({"token":"tok","user":{"id":"u1","email":null}})"));
    ASSERT_TRUE(signIn.has_value());
    EXPECT_EQ(signIn->token, QStringLiteral("tok"));
    EXPECT_FALSE(signIn->user.email.has_value());
    EXPECT_FALSE(SignIn::decode(recordJson(R"({"token":"tok"})")).has_value());

    for (const char* any : {"{}", R"({"a":1})", "null", "[]", "3"}) {
        EXPECT_TRUE(Empty::decode(recordJson(any)).has_value()) << any;
    }
}

TEST(ServiceRecords, CatJobs)
{
    const auto decoded = CatJob::decode(recordJson(job));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message.toStdString();
    EXPECT_FALSE(decoded->catId.has_value());
    EXPECT_EQ(decoded->progress, (CatJob::Progress{2, 4, 0, 12}));
    ASSERT_EQ(decoded->stills.size(), 1u);
    EXPECT_EQ(decoded->stills[0].preview, QUrl(QStringLiteral("https://cdn.test/sit.png")));

    CatJob other = *decoded;
    other.clips[0].seam = 0.5;
    EXPECT_NE(other, *decoded);

    EXPECT_TRUE(CatJob::isActiveStage(QStringLiteral("review")));
    EXPECT_FALSE(CatJob::isActiveStage(QStringLiteral("done")));

    const struct {
        const char* text;
        const char* message;
    } broken[] = {
        {R"({"id":"j","name":"n","description":"d","model":"m","mode":"x","stage":"s",
            "progress":{"stills":0,"stillsTotal":0,"clips":0,"clipsTotal":0},"clips":[]})", "stills: missing"},
        {R"({"id":"j","name":"n","description":"d","model":"m","mode":"x","stage":"s",
            "progress":{"stills":2.5,"stillsTotal":0,"clips":0,"clipsTotal":0},"stills":[],"clips":[]})",
            "progress.stills: expected an integer"},
        {R"({"id":"j","name":"n","description":"d","model":"m","mode":"x","stage":"s",
            "progress":{"stills":0,"stillsTotal":0,"clips":0,"clipsTotal":0},"stills":[{"name":"a","state":"b","preview":"a b"}],"clips":[]})",
            "stills[0].preview: expected a URL"},
    };
    for (const auto& c : broken) {
        const auto read = CatJob::decode(recordJson(c.text));
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_EQ(read.error().message, QString::fromUtf8(c.message));
    }

    EXPECT_EQ(CatJob::decodeOptional(recordJson("null")).value(), std::optional<CatJob>());
    EXPECT_EQ(CatJob::decodeOptional(recordJson(job)).value(), std::optional<CatJob>(*decoded));
    EXPECT_FALSE(CatJob::decodeOptional(recordJson("{}")).has_value());

    const auto created = CreatedJob::decode(recordJson((QByteArray(R"({"job":)") + job
        + R"(,"uploads":{"photo":{"url":"https://s3.test/p?sig=1","contentType":"image/jpeg"}}})")
                                                           .constData()));
    ASSERT_TRUE(created.has_value()) << created.error().message.toStdString();
    EXPECT_EQ(created->uploads.at(QStringLiteral("photo")).contentType, QStringLiteral("image/jpeg"));
    const auto badUpload = CreatedJob::decode(recordJson(
        (QByteArray(R"({"job":)") + job + R"(,"uploads":{"photo":{"url":"https://s3.test/p"}}})").constData()));
    ASSERT_FALSE(badUpload.has_value());
    EXPECT_EQ(badUpload.error().message, QStringLiteral("uploads.photo.contentType: missing"));
}

TEST(ServiceRecords, CatalogCreationIsOpenUnlessTurnedOff)
{
    const auto closed = Catalog::decode(
        recordJson(R"({"model":{"id":"m","label":"Model"},"creation":{"enabled":false}})"));
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(Catalog::creationOpen(*closed));
    const auto unstated = Catalog::decode(recordJson(R"({"model":{"id":"m","label":"Model"},"creation":null})"));
    ASSERT_TRUE(unstated.has_value());
    EXPECT_TRUE(Catalog::creationOpen(*unstated));
    EXPECT_TRUE(Catalog::creationOpen(std::nullopt));
    EXPECT_FALSE(Catalog::decode(recordJson(R"({"model":{"id":"m"}})")).has_value());
}

TEST(ServiceRecords, Conversations)
{
    const auto detail = ConversationDetail::decode(
        recordJson(R"({"id":"c1","title":"Mail","createdAt":"2026-03-01T10:20:30Z",
        "updatedAt":"2026-03-01T10:20:30.123456+02:00","messages":[{"id":"m1","role":"user","text":"hi",
        "createdAt":"2026-03-01T10:20:30.5Z","tools":["open_url"]}],"hasMore":true})"));
    ASSERT_TRUE(detail.has_value()) << detail.error().message.toStdString();
    EXPECT_EQ(detail->updatedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 20, 30, 123), Qt::UTC));
    EXPECT_EQ(detail->messages[0].tools, std::vector<QString>{QStringLiteral("open_url")});
    EXPECT_FALSE(detail->messages[0].toolStatus.has_value());

    const auto noTime = ConversationList::decode(
        recordJson(R"({"conversations":[{"id":"c","title":"t","updatedAt":"2026-03-01","preview":"p"}]})"));
    ASSERT_FALSE(noTime.has_value());
    EXPECT_EQ(noTime.error().message, QStringLiteral("conversations[0].updatedAt: bad date 2026-03-01"));
    const auto badTool = ConversationMessageDTO::decode(
        recordJson(R"({"id":"m","role":"r","text":"t","createdAt":"2026-03-01T10:20:30Z","tools":[1]})"));
    ASSERT_FALSE(badTool.has_value());
    EXPECT_EQ(badTool.error().message, QStringLiteral("tools[0]: expected a string"));
}

} // namespace
} // namespace nemi
