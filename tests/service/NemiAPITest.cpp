#include "service/NemiAPI.h"

#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace nemi {
namespace {

using Failure = NemiAPI::Failure;

// "ok", or the failure in words, so a mismatch reads plainly.
template <typename T>
std::string outcome(const Result<T, Failure>& result)
{
    if (result) {
        return "ok";
    }
    return QStringLiteral("%1 (%2, %3)")
        .arg(result.error().message)
        .arg(result.error().status)
        .arg(result.error().code.value_or(QStringLiteral("no code")))
        .toStdString();
}

const QByteArray jobJson = R"({"id":"j1","name":"Miso","description":"d","model":"m","mode":"text","stage":"stills",
    "progress":{"stills":0,"stillsTotal":4,"clips":0,"clipsTotal":12},"stills":[],"clips":[]})";

class NemiAPITest : public ::testing::Test {
protected:
    template <typename T>
    Result<T, Failure> await(const std::function<void(NemiAPI::Completion<T>)>& call)
    {
        std::optional<Result<T, Failure>> out;
        call([&](Result<T, Failure> result) { out = std::move(result); });
        EXPECT_TRUE(spinUntil([&] { return out.has_value(); }));
        return out.value_or(std::unexpected(Failure{QStringLiteral("no reply")}));
    }

    Result<Empty, Failure> signOut()
    {
        return await<Empty>([&](auto done) { api.signOut(done); });
    }

    Result<Me, Failure> me()
    {
        return await<Me>([&](auto done) { api.me(done); });
    }

    StandInService service;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{service.baseURL(), NemiAPI::clientTag(), &tokens, &network};
};

TEST(NemiAPIConfiguration, BaseURLFromEnvironmentThenSettingThenLoopback)
{
    const QUrl loopback(QStringLiteral("http://127.0.0.1:8787"));
    const std::optional<QString> setting = QStringLiteral("https://api.nemi.test");
    EXPECT_EQ(NemiAPI::configuredURL(QString(), setting), loopback);
    EXPECT_EQ(NemiAPI::configuredURL(QStringLiteral("https://staging.nemi.test"), setting),
        QUrl(QStringLiteral("https://staging.nemi.test")));
    EXPECT_EQ(NemiAPI::configuredURL(std::nullopt, setting), QUrl(*setting));
    EXPECT_EQ(NemiAPI::configuredURL(std::nullopt, QString()), loopback);
    EXPECT_EQ(NemiAPI::configuredURL(std::nullopt, std::nullopt), loopback);

    qputenv("NEMI_API", QByteArray());
    EXPECT_EQ(NemiAPI::configuredURL(setting), loopback);
    qunsetenv("NEMI_API");
    EXPECT_EQ(NemiAPI::configuredURL(setting), QUrl(*setting));
}

TEST(NemiAPIConfiguration, SocketURLAndRequestURLs)
{
    NemiAPI api{QUrl(QStringLiteral("https://nemi.test:8443/prefix")), NemiAPI::clientTag()};
    EXPECT_EQ(api.socketURL(), QUrl(QStringLiteral("wss://nemi.test:8443/v1/agent")));
    EXPECT_EQ(api.url(QStringLiteral("/v1/me")), QUrl(QStringLiteral("https://nemi.test:8443/prefix/v1/me")));
    EXPECT_FALSE(api.url(QStringLiteral("/v1/me")).toString().contains(QLatin1Char('?')));
    EXPECT_EQ(api.url(QStringLiteral("/v1/x"), {{QStringLiteral("limit"), QStringLiteral("20")}}).toString(),
        QStringLiteral("https://nemi.test:8443/prefix/v1/x?limit=20"));
    api.baseURL = QUrl(QStringLiteral("http://127.0.0.1:8787"));
    EXPECT_EQ(api.socketURL(), QUrl(QStringLiteral("ws://127.0.0.1:8787/v1/agent")));
}

TEST(NemiAPIConfiguration, TheTokenAndFilesTravelOnlyEncryptedOrToThisMachine)
{
    const struct {
        const char* url;
        bool token;
        bool files;
    } cases[] = {
        {"https://nemi.test/v1/me", true, true},
        {"wss://nemi.test/v1/agent", true, false},
        {"http://127.0.0.1:8787/v1/me", true, true},
        {"ws://localhost:8787/v1/agent", true, false},
        {"http://[::1]:8787/v1/me", true, true},
        {"http://localhost/pack/cat.json", true, true},
        {"http://nemi.test/v1/me", false, false},
        {"ws://192.168.1.5/v1/agent", false, false},
        {"ftp://127.0.0.1/x", false, false},
        {"file:///home/me/.bashrc", false, false},
        {"file://localhost/etc/passwd", false, false},
        {"qrc:/Pets/vantel-cat/cat.json", false, false},
        {"data:text/plain,hello", false, false},
    };
    for (const auto& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(NemiAPI::mayCarryToken(url), c.token) << c.url;
        EXPECT_EQ(NemiAPI::mayTransfer(url), c.files) << c.url;
    }
}

TEST(NemiAPIConfiguration, IdsBecomeOneEncodedSegmentOrAreRefused)
{
    EXPECT_EQ(NemiAPI::pathSegment(QStringLiteral("c1")), QStringLiteral("c1"));
    EXPECT_EQ(NemiAPI::pathSegment(QString::fromUtf8("a b%é")), QStringLiteral("a%20b%25%C3%A9"));
    for (const char* id : {"", "a/b", "..", "a..b", "a?b", "a#b"}) {
        EXPECT_FALSE(NemiAPI::pathSegment(QString::fromLatin1(id)).has_value()) << id;
    }
}

TEST(NemiAPIConfiguration, FailuresFromErrorReplies)
{
    const struct {
        int status;
        QByteArray body;
        Failure expected;
    } cases[] = {
        {400, R"({"error":"Password too short.","code":"weak_password"})",
            {QStringLiteral("Password too short."), 400, QStringLiteral("weak_password")}},
        {422, R"({"error":"","detail":[{"loc":"email"}]})", {QStringLiteral("That request wasn't valid."), 422, std::nullopt}},
        {422, R"({"detail":null,"code":7})", {QStringLiteral("That request wasn't valid."), 422, std::nullopt}},
        {500, R"({"error":5,"code":"boom"})", {QStringLiteral("Nemi said 500."), 500, QStringLiteral("boom")}},
        {502, "<html><body>Bad gateway</body></html>", {QStringLiteral("Nemi said 502."), 502, std::nullopt}},
        {404, R"(["error"])", {QStringLiteral("Nemi said 404."), 404, std::nullopt}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NemiAPI::failure(c.status, c.body), c.expected) << c.body.constData();
    }
}

struct EndpointRow {
    const char* name;
    std::function<void(const NemiAPI&, std::function<void(bool)>)> call;
    QString method;
    QString path;
    QString query;
    std::optional<QJsonObject> body;
    QByteArray reply;
};

template <typename T>
std::function<void(Result<T, Failure>)> reportingSuccess(std::function<void(bool)> done)
{
    return [done = std::move(done)](Result<T, Failure> result) { done(result.has_value()); };
}

TEST_F(NemiAPITest, EveryEndpointSendsItsMethodPathQueryAndBody)
{
    const QByteArray catJson = R"({"id":"c1","name":"Miso","createdAt":"2026-03-01T10:20:30Z","files":[]})";
    const QByteArray conversationJson
        = R"({"id":"c 1","title":"t","createdAt":"2026-03-01T10:20:30Z","updatedAt":"2026-03-01T10:20:30Z","messages":[]})";
    const QByteArray signInJson = R"({"token":"tok","user":{"id":"u1"}})";
    const std::vector<EndpointRow> rows = {
        {"me", [](const NemiAPI& a, auto d) { a.me(reportingSuccess<Me>(d)); }, QStringLiteral("GET"),
            QStringLiteral("/v1/me"), {}, std::nullopt, R"({"user":{"id":"u1"}})"},
        {"sign up", [](const NemiAPI& a, auto d) {
             a.signUp(QStringLiteral("mia@x.test"), QStringLiteral("pw"), QStringLiteral("Mia"), reportingSuccess<SignIn>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/auth/signup"), {},
            QJsonObject{{QStringLiteral("email"), QStringLiteral("mia@x.test")}, {QStringLiteral("password"), QStringLiteral("pw")},
                {QStringLiteral("name"), QStringLiteral("Mia")}},
            signInJson},
        {"sign up without a name", [](const NemiAPI& a, auto d) {
             a.signUp(QStringLiteral("mia@x.test"), QStringLiteral("pw"), QString(), reportingSuccess<SignIn>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/auth/signup"), {},
            QJsonObject{{QStringLiteral("email"), QStringLiteral("mia@x.test")}, {QStringLiteral("password"), QStringLiteral("pw")}},
            signInJson},
        {"log in", [](const NemiAPI& a, auto d) {
             a.logIn(QStringLiteral(" Mia@X.test "), QStringLiteral("pw"), reportingSuccess<SignIn>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {},
            QJsonObject{{QStringLiteral("email"), QStringLiteral(" Mia@X.test ")}, {QStringLiteral("password"), QStringLiteral("pw")}},
            signInJson},
        {"exchange", [](const NemiAPI& a, auto d) { a.exchange(QStringLiteral("abc"), reportingSuccess<SignIn>(d)); },
            QStringLiteral("POST"), QStringLiteral("/v1/auth/exchange"), {}, QJsonObject{{QStringLiteral("code"), QStringLiteral("abc")}},
            signInJson},
        {"sign out", [](const NemiAPI& a, auto d) { a.signOut(reportingSuccess<Empty>(d)); }, QStringLiteral("POST"),
            QStringLiteral("/v1/auth/signout"), {}, QJsonObject{}, "{}"},
        {"chats", [](const NemiAPI& a, auto d) { a.conversations(reportingSuccess<ConversationList>(d)); },
            QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {}, std::nullopt, R"({"conversations":[]})"},
        {"one chat", [](const NemiAPI& a, auto d) {
             a.conversation(QStringLiteral("c 1"), std::nullopt, reportingSuccess<ConversationDetail>(d));
         },
            QStringLiteral("GET"), QStringLiteral("/v1/conversations/c%201"), {}, std::nullopt, conversationJson},
        {"one chat with a limit", [](const NemiAPI& a, auto d) {
             a.conversation(QStringLiteral("c 1"), 20, reportingSuccess<ConversationDetail>(d));
         },
            QStringLiteral("GET"), QStringLiteral("/v1/conversations/c%201"), QStringLiteral("limit=20"), std::nullopt,
            conversationJson},
        {"rename chat", [](const NemiAPI& a, auto d) {
             a.renameConversation(QStringLiteral("c1"), QStringLiteral("Mail"), reportingSuccess<Empty>(d));
         },
            QStringLiteral("PATCH"), QStringLiteral("/v1/conversations/c1"), {},
            QJsonObject{{QStringLiteral("title"), QStringLiteral("Mail")}}, "null"},
        {"delete chat", [](const NemiAPI& a, auto d) { a.deleteConversation(QStringLiteral("c1"), reportingSuccess<Empty>(d)); },
            QStringLiteral("DELETE"), QStringLiteral("/v1/conversations/c1"), {}, std::nullopt, "{}"},
        {"catalog", [](const NemiAPI& a, auto d) { a.catalog(reportingSuccess<Catalog>(d)); }, QStringLiteral("GET"),
            QStringLiteral("/v1/cats/catalog"), {}, std::nullopt, R"({"model":{"id":"m","label":"M"}})"},
        {"jobs", [](const NemiAPI& a, auto d) { a.jobs(reportingSuccess<std::vector<CatJob>>(d)); }, QStringLiteral("GET"),
            QStringLiteral("/v1/cats/jobs"), {}, std::nullopt, "{\"jobs\":[" + jobJson + "]}"},
        {"job", [](const NemiAPI& a, auto d) { a.job(QStringLiteral("j1"), reportingSuccess<CatJob>(d)); },
            QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/j1"), {}, std::nullopt, jobJson},
        {"create job", [](const NemiAPI& a, auto d) {
             a.createJob(QStringLiteral("Miso"), QStringLiteral("grey"), false, reportingSuccess<CreatedJob>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"), {},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Miso")}, {QStringLiteral("description"), QStringLiteral("grey")},
                {QStringLiteral("autoShoot"), false}},
            "{\"job\":" + jobJson + ",\"uploads\":{}}"},
        {"create job with a photo", [](const NemiAPI& a, auto d) {
             a.createJob(QStringLiteral("Miso"), QStringLiteral("grey"), true, reportingSuccess<CreatedJob>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs"), {},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("Miso")}, {QStringLiteral("description"), QStringLiteral("grey")},
                {QStringLiteral("autoShoot"), false}, {QStringLiteral("photo"), QStringLiteral("image/jpeg")}},
            "{\"job\":" + jobJson + ",\"uploads\":{}}"},
        {"start job", [](const NemiAPI& a, auto d) {
             a.startJob(QStringLiteral("j1"), reportingSuccess<std::optional<CatJob>>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/j1/start"), {}, QJsonObject{}, "null"},
        {"draw a pose again", [](const NemiAPI& a, auto d) {
             a.redrawStill(QStringLiteral("j1"), QStringLiteral("sit"), reportingSuccess<std::optional<CatJob>>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/j1/stills"), {},
            QJsonObject{{QStringLiteral("poses"), QJsonArray{QStringLiteral("sit")}}}, jobJson},
        {"shoot", [](const NemiAPI& a, auto d) {
             a.shootClips(QStringLiteral("j1"), reportingSuccess<std::optional<CatJob>>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/j1/shoot"), {}, QJsonObject{}, jobJson},
        {"retry clip", [](const NemiAPI& a, auto d) {
             a.retryClip(QStringLiteral("j1"), QStringLiteral("walk_left"), reportingSuccess<std::optional<CatJob>>(d));
         },
            QStringLiteral("POST"), QStringLiteral("/v1/cats/jobs/j1/clips/walk_left/retry"), {}, QJsonObject{}, "null"},
        {"delete job", [](const NemiAPI& a, auto d) { a.deleteJob(QStringLiteral("j1"), reportingSuccess<Empty>(d)); },
            QStringLiteral("DELETE"), QStringLiteral("/v1/cats/jobs/j1"), {}, std::nullopt, "{}"},
        {"cats", [](const NemiAPI& a, auto d) { a.cats(reportingSuccess<std::vector<RemoteCat>>(d)); },
            QStringLiteral("GET"), QStringLiteral("/v1/cats"), {}, std::nullopt, "{\"cats\":[" + catJson + "]}"},
        {"cat", [](const NemiAPI& a, auto d) { a.cat(QStringLiteral("c1"), reportingSuccess<RemoteCat>(d)); },
            QStringLiteral("GET"), QStringLiteral("/v1/cats/c1"), {}, std::nullopt, catJson},
    };
    tokens.saveToken(QStringLiteral("tok-é"));
    for (const EndpointRow& row : rows) {
        service.script(row.method, row.path, {200, row.reply});
        const std::size_t before = service.requests().size();
        std::optional<bool> succeeded;
        row.call(api, [&](bool ok) { succeeded = ok; });
        ASSERT_TRUE(spinUntil([&] { return succeeded.has_value(); })) << row.name;
        EXPECT_TRUE(*succeeded) << row.name;
        ASSERT_EQ(service.requests().size(), before + 1) << row.name;
        const StandInService::Request& sent = service.requests().back();
        EXPECT_EQ(sent.method, row.method) << row.name;
        EXPECT_EQ(sent.path, row.path) << row.name;
        EXPECT_EQ(sent.query, row.query) << row.name;
        EXPECT_EQ(sent.header("X-Nemi-Client"), QByteArray("linux")) << row.name;
        EXPECT_EQ(sent.header("Authorization"), QString::fromUtf8("Bearer tok-é").toUtf8()) << row.name;
        EXPECT_FALSE(sent.hasHeader("Accept")) << row.name;
        if (row.body) {
            EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(), *row.body) << row.name;
            EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json")) << row.name;
        } else {
            EXPECT_TRUE(sent.body.isEmpty()) << row.name;
            EXPECT_FALSE(sent.hasHeader("Content-Type")) << row.name;
        }
    }
}

TEST_F(NemiAPITest, AnEmptyBodyIsSentAsTwoBytesAndNoTokenWhenSignedOut)
{
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/signout"), {200, "{}"});
    ASSERT_EQ(outcome(signOut()), "ok");
    EXPECT_EQ(service.requests().back().body, QByteArray("{}"));
    EXPECT_FALSE(service.requests().back().hasHeader("Authorization"));
}

TEST_F(NemiAPITest, TheTokenStaysHomeOverPlainHttpToAnotherMachine)
{
    // Nothing listens there: the request fails, but it must leave without the token.
    NemiAPI remote{QUrl(QStringLiteral("http://192.0.2.1:9")), NemiAPI::clientTag(), &tokens, &network};
    tokens.saveToken(QStringLiteral("tok"));
    std::optional<Result<Me, Failure>> out;
    remote.me([&](Result<Me, Failure> result) { out = std::move(result); });
    const auto replies = network.findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_FALSE(replies.front()->request().hasRawHeader("Authorization"));
    EXPECT_EQ(replies.front()->request().rawHeader("X-Nemi-Client"), QByteArray("linux"));
    replies.front()->abort();
    ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
    EXPECT_EQ(outcome(*out), "Can't reach Nemi right now. Check your connection. (0, no code)");
}

TEST_F(NemiAPITest, RepliesTurnIntoOneKindOfFailure)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, QByteArray()});
    EXPECT_EQ(outcome(me()), "Unexpected reply from Nemi. (200, no code)");
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {200, R"({"user":{"name":"no id"}})"});
    EXPECT_EQ(outcome(me()), "Unexpected reply from Nemi. (200, no code)");
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {502, "<html>Bad gateway</html>", "text/html"});
    EXPECT_EQ(outcome(me()), "Nemi said 502. (502, no code)");
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {422, R"({"detail":[]})"});
    EXPECT_EQ(outcome(me()), "That request wasn't valid. (422, no code)");
    // A count just below the 64-bit range, which Qt alone would read as -2^63.
    QByteArray outOfRange = jobJson;
    outOfRange.replace(R"("stills":0)", R"("stills":-9223372036854775809)");
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/cats/jobs/j1"), {200, outOfRange});
    EXPECT_EQ(outcome(await<CatJob>([&](auto done) { api.job(QStringLiteral("j1"), done); })),
        "Unexpected reply from Nemi. (200, no code)");

    NemiAPI nowhere{QUrl(QStringLiteral("http://127.0.0.1:1")), NemiAPI::clientTag(), &tokens, &network};
    EXPECT_EQ(outcome(await<Me>([&](auto done) { nowhere.me(done); })),
        "Can't reach Nemi right now. Check your connection. (0, no code)");
}

// A network whose every reply is made up here: the bytes given, with an HTTP
// status or none (as a transport that is not HTTP answers) and an error or
// none, finishing on the next turn of the event loop.
class CannedNetwork : public QNetworkAccessManager {
public:
    std::optional<int> status;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new Reply(operation, request, *this);
    }

private:
    class Reply : public QNetworkReply {
    public:
        Reply(Operation operation, const QNetworkRequest& request, CannedNetwork& network)
            : QNetworkReply(&network)
            , m_body(network.body)
        {
            setRequest(request);
            setOperation(operation);
            setUrl(request.url());
            if (network.status) {
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, *network.status);
            }
            open(QIODevice::ReadOnly);
            QMetaObject::invokeMethod(this, [this, error = network.error] {
                if (error != NoError) {
                    setError(error, QStringLiteral("canned error"));
                    Q_EMIT errorOccurred(error);
                }
                setFinished(true);
                Q_EMIT finished();
            }, Qt::QueuedConnection);
        }

        void abort() override {}
        qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

    protected:
        qint64 readData(char* data, qint64 maxSize) override
        {
            const qint64 count = std::min(maxSize, m_body.size() - m_read);
            std::copy_n(m_body.constData() + m_read, count, data);
            m_read += count;
            return count;
        }

    private:
        QByteArray m_body;
        qint64 m_read = 0;
    };
};

TEST_F(NemiAPITest, AnAnswerWithoutAStatusCountsAsStatusZeroAndOnlyNoAnswerIsATransportFailure)
{
    const QString unreachable = NemiAPI::connectionFailureMessage() + QStringLiteral(" (0, no code)");
    const struct {
        const char* name;
        std::optional<int> status;
        QByteArray body;
        QNetworkReply::NetworkError error;
        QString sent;
        QString uploaded;
    } cases[] = {
        {"an answer that is not HTTP", std::nullopt, "hello", QNetworkReply::NoError, QStringLiteral("Nemi said 0. (0, no code)"),
            QStringLiteral("The upload didn't go through. Try again. (0, no code)")},
        {"one that reads like an error reply", std::nullopt, R"({"error":"Down for a moment.","code":"maintenance"})",
            QNetworkReply::NoError, QStringLiteral("Down for a moment. (0, maintenance)"),
            QStringLiteral("The upload didn't go through. Try again. (0, no code)")},
        {"one that reads like a success", std::nullopt, R"({"user":{"id":"u1"}})", QNetworkReply::NoError,
            QStringLiteral("Nemi said 0. (0, no code)"), QStringLiteral("The upload didn't go through. Try again. (0, no code)")},
        {"no answer", std::nullopt, {}, QNetworkReply::ConnectionRefusedError, unreachable, unreachable},
        {"no answer in time", std::nullopt, {}, QNetworkReply::OperationCanceledError, unreachable, unreachable},
        {"an HTTP success", 200, R"({"user":{"id":"u1"}})", QNetworkReply::NoError, QStringLiteral("ok"), QStringLiteral("ok")},
    };
    CannedNetwork canned;
    const NemiAPI plain{QUrl(QStringLiteral("http://127.0.0.1:8787")), NemiAPI::clientTag(), &tokens, &canned};
    for (const auto& c : cases) {
        canned.status = c.status;
        canned.body = c.body;
        canned.error = c.error;
        EXPECT_EQ(outcome(await<Me>([&](auto done) { plain.me(done); })), c.sent.toStdString()) << c.name;
        EXPECT_EQ(outcome(await<std::monostate>([&](auto done) {
            plain.upload(QByteArray("x"), plain.url(QStringLiteral("/upload")), QStringLiteral("image/jpeg"), done);
        })),
            c.uploaded.toStdString())
            << c.name;
    }
}

TEST_F(NemiAPITest, RefusedIdsSendNothing)
{
    for (const char* id : {"", "../me", "a/b", "x?y", "x#y"}) {
        const auto result = await<CatJob>([&](auto done) { api.job(QString::fromLatin1(id), done); });
        EXPECT_EQ(outcome(result), "That request wasn't valid. (0, no code)") << id;
    }
    const auto clip = await<std::optional<CatJob>>(
        [&](auto done) { api.retryClip(QStringLiteral("j1"), QStringLiteral("../../me"), done); });
    EXPECT_FALSE(clip.has_value());
    spinFor(50);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(NemiAPITest, AnUnauthorizedReplyClearsOnlyTheTokenItWasSentWith)
{
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {401, R"({"error":"Sign in first."})"});
    tokens.saveToken(QStringLiteral("old"));
    EXPECT_EQ(outcome(me()), "Sign in first. (401, no code)");
    EXPECT_FALSE(tokens.token().has_value());

    // A newer sign-in while the request was out keeps its token.
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {401, "{}", "application/json", 200});
    tokens.saveToken(QStringLiteral("old"));
    std::optional<Result<Me, Failure>> out;
    api.me([&](Result<Me, Failure> result) { out = std::move(result); });
    ASSERT_TRUE(service.waitForRequests(2));
    tokens.saveToken(QStringLiteral("new"));
    ASSERT_TRUE(spinUntil([&] { return out.has_value(); }));
    EXPECT_EQ(tokens.token(), QStringLiteral("new"));

    // The credential paths answer 401 for a wrong password, not a stale token.
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {401, R"({"error":"Wrong password."})"});
    const auto login = await<SignIn>([&](auto done) { api.logIn(QStringLiteral("a@b.c"), QStringLiteral("x"), done); });
    EXPECT_EQ(outcome(login), "Wrong password. (401, no code)");
    EXPECT_EQ(tokens.token(), QStringLiteral("new"));
}

TEST_F(NemiAPITest, ATokenWithheldFromPlainHttpElsewhereIsNeverClearedAndTheFailureSaysWhy)
{
    // 0.0.0.0 reaches this machine's services but is no loopback address:
    // the request goes out in the clear to "another machine".
    QUrl elsewhere = service.baseURL();
    elsewhere.setHost(QStringLiteral("0.0.0.0"));
    NemiAPI remote{elsewhere, NemiAPI::clientTag(), &tokens, &network};
    tokens.saveToken(QStringLiteral("kept"));
    EXPECT_TRUE(NemiAPI::withholdsToken(remote));
    EXPECT_FALSE(NemiAPI::withholdsToken(api));

    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"), {401, R"({"error":"Sign in first."})"});
    const auto result = await<Me>([&](auto done) { remote.me(done); });
    EXPECT_EQ(outcome(result), "Nemi's address must start with https:// to sign in. (401, client.token_withheld)");
    EXPECT_TRUE(result.error().isWithheldToken());
    EXPECT_EQ(tokens.token(), QStringLiteral("kept"));
    ASSERT_FALSE(service.requests().empty());
    EXPECT_FALSE(service.requests().back().hasHeader("Authorization"));

    // A wrong password is still a wrong password.
    service.script(QStringLiteral("POST"), QStringLiteral("/v1/auth/login"), {401, R"({"error":"Wrong password."})"});
    const auto login
        = await<SignIn>([&](auto done) { remote.logIn(QStringLiteral("a@b.c"), QStringLiteral("x"), done); });
    EXPECT_EQ(outcome(login), "Wrong password. (401, no code)");
    EXPECT_FALSE(login.error().isWithheldToken());
    EXPECT_EQ(tokens.token(), QStringLiteral("kept"));
}

TEST_F(NemiAPITest, UploadsPutBytesWithoutOurHeaders)
{
    tokens.saveToken(QStringLiteral("tok"));
    service.script(QStringLiteral("PUT"), QStringLiteral("/upload/photo"), {200, QByteArray()});
    const QUrl target = service.baseURL().resolved(QUrl(QStringLiteral("/upload/photo?sig=abc")));
    EXPECT_EQ(outcome(await<std::monostate>([&](auto done) {
        api.upload(QByteArray("\xFF\xD8jpeg"), target, QStringLiteral("image/jpeg"), done);
    })),
        "ok");
    const StandInService::Request& sent = service.requests().back();
    EXPECT_EQ(sent.body, QByteArray("\xFF\xD8jpeg"));
    EXPECT_EQ(sent.query, QStringLiteral("sig=abc"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    EXPECT_FALSE(sent.hasHeader("X-Nemi-Client"));

    service.script(QStringLiteral("PUT"), QStringLiteral("/upload/photo"), {403, "<Error/>", "application/xml"});
    EXPECT_EQ(outcome(await<std::monostate>([&](auto done) {
        api.upload(QByteArray("x"), target, QStringLiteral("image/jpeg"), done);
    })),
        "The upload didn't go through. Try again. (0, no code)");

    // A slot the photo must not go to: a local file would be written, plain
    // http elsewhere would carry the photo in the clear.
    const QTemporaryDir folder;
    const QString local = folder.filePath(QStringLiteral("written"));
    const std::size_t before = service.requests().size();
    for (const QUrl& slot : {QUrl::fromLocalFile(local), QUrl(QStringLiteral("http://nemi.test/upload/photo"))}) {
        EXPECT_EQ(outcome(await<std::monostate>([&](auto done) {
            api.upload(QByteArray("x"), slot, QStringLiteral("image/jpeg"), done);
        })),
            "The upload didn't go through. Try again. (0, no code)")
            << slot.toString().toStdString();
    }
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_EQ(service.requests().size(), before);
}

} // namespace
} // namespace nemi
