// nemi-standin's service as Nemi's own client meets it: its chats read,
// renamed and deleted through the client's calls, the ids of its tool calls,
// and its accounts, across a restart of the stand-in.

#include "standin/ScriptedService.h"

#include "service/NemiAPI.h"

#include "support/service/MemoryTokenStore.h"
#include "support/service/TestEventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace nemi::standin {
namespace {

// One run of the stand-in, the way nemi-standin starts it, and Nemi's client
// talking to it: HTTP through NemiAPI, the agent socket through a plain web
// socket that keeps the frames it is sent.
class StandInRun {
public:
    explicit StandInRun(std::optional<QString> accountsFile)
    {
        Result<ChatScript> script = ChatScript::parse(
            QStringLiteral("when *\nsay Let me look.\ncall list_dir t0 {\"path\":\"~\"}\nsay Done.\n"));
        EXPECT_TRUE(script.has_value());
        service = std::make_unique<ScriptedService>(std::move(*script), pack.path(), std::move(accountsFile));
        EXPECT_TRUE(service->listenOnLoopback(0));
        api.baseURL = service->baseURL();
    }

    // The reply to one call of the client, once it came.
    template <typename T, typename Call>
    Result<T, ServiceFailure> ask(Call call)
    {
        std::optional<Result<T, ServiceFailure>> reply;
        call([&](Result<T, ServiceFailure> answer) { reply = std::move(answer); });
        EXPECT_TRUE(spinUntil([&] { return reply.has_value(); }));
        return reply.value_or(std::unexpected(ServiceFailure{QStringLiteral("no reply"), 0, std::nullopt}));
    }

    QString signIn(const QString& email)
    {
        const auto signedIn = ask<SignIn>([&](auto done) { api.logIn(email, QStringLiteral("any password"), done); });
        EXPECT_TRUE(signedIn.has_value());
        const QString token = signedIn ? signedIn->token : QString();
        tokens.saveToken(token);
        return token;
    }

    // The address of the profile, or the status of its refusal.
    std::variant<QString, int> profile()
    {
        const auto me = ask<Me>([&](auto done) { api.me(done); });
        if (!me) {
            return me.error().status;
        }
        return me->user.email.value_or(QString());
    }

    // Asks on the agent socket, answers the task's first tool call with
    // "ok", and waits for the task's end; the call's id.
    QString runTask(const QString& prompt)
    {
        if (!socket) {
            socket = std::make_unique<QWebSocket>();
            QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                [this](const QString& text) { frames.push_back(QJsonDocument::fromJson(text.toUtf8()).object()); });
            socket->open(api.socketURL());
            EXPECT_TRUE(spinUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        }
        const QString task = QStringLiteral("task-%1").arg(++tasks);
        send({{QStringLiteral("type"), QStringLiteral("task.start")}, {QStringLiteral("task"), task},
            {QStringLiteral("prompt"), prompt}});
        const auto call = waitFor(QStringLiteral("tool.call"), task);
        const QString id = call ? call->value(u"id").toString() : QString();
        send({{QStringLiteral("type"), QStringLiteral("tool.result")}, {QStringLiteral("id"), id},
            {QStringLiteral("ok"), true}, {QStringLiteral("output"), QStringLiteral("nothing")}});
        EXPECT_TRUE(waitFor(QStringLiteral("task.done"), task).has_value());
        return id;
    }

    QCoreApplication& app = testApplication();
    QTemporaryDir pack;
    MemoryTokenStore tokens;
    QNetworkAccessManager network;
    NemiAPI api{QUrl(), NemiAPI::clientTag(), &tokens, &network};
    std::unique_ptr<ScriptedService> service;
    std::unique_ptr<QWebSocket> socket;
    std::vector<QJsonObject> frames;
    int tasks = 0;

private:
    void send(QJsonObject frame)
    {
        frame.insert(QStringLiteral("v"), 1);
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }

    std::optional<QJsonObject> waitFor(const QString& type, const QString& task)
    {
        std::optional<QJsonObject> found;
        spinUntil([&] {
            for (const QJsonObject& frame : frames) {
                if (frame.value(u"type").toString() == type && frame.value(u"task").toString() == task) {
                    found = frame;
                }
            }
            return found.has_value();
        });
        EXPECT_TRUE(found.has_value()) << "no " << type.toStdString() << " for " << task.toStdString();
        return found;
    }
};

std::vector<QString> titles(const Result<ConversationList, ServiceFailure>& list)
{
    std::vector<QString> named;
    for (const ConversationSummary& chat : list.value_or(ConversationList{}).conversations) {
        named.push_back(chat.title);
    }
    return named;
}

TEST(ScriptedServiceTest, ItsChatsAreReadRenamedAndDeletedThroughTheClientsCalls)
{
    StandInRun run(std::nullopt);
    run.signIn(QStringLiteral("mia@example.test"));
    run.runTask(QStringLiteral("What is at home?"));
    run.runTask(QStringLiteral("And in Projects?"));
    const auto listed = run.ask<ConversationList>([&](auto done) { run.api.conversations(done); });
    ASSERT_EQ(
        titles(listed), (std::vector<QString>{QStringLiteral("And in Projects?"), QStringLiteral("What is at home?")}));
    const QString first = listed->conversations.back().id;
    const QString second = listed->conversations.front().id;

    const auto renamed = run.ask<Empty>(
        [&](auto done) { run.api.renameConversation(first, QStringLiteral("Home"), done); });
    EXPECT_TRUE(renamed.has_value()) << renamed.error().message.toStdString();
    const auto read = run.ask<ConversationDetail>([&](auto done) { run.api.conversation(first, std::nullopt, done); });
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->title, QStringLiteral("Home"));
    ASSERT_EQ(read->messages.size(), 2u);
    EXPECT_EQ(read->messages.back().text, QStringLiteral("Let me look.\n\nDone."));

    const auto deleted = run.ask<Empty>([&](auto done) { run.api.deleteConversation(second, done); });
    EXPECT_TRUE(deleted.has_value()) << deleted.error().message.toStdString();
    EXPECT_EQ(titles(run.ask<ConversationList>([&](auto done) { run.api.conversations(done); })),
        std::vector<QString>{QStringLiteral("Home")});

    // What is gone, or never was, is no chat to read, rename or delete.
    for (const QString& id : {second, QStringLiteral("chat-unknown")}) {
        EXPECT_EQ(run.ask<ConversationDetail>([&](auto done) { run.api.conversation(id, std::nullopt, done); })
                      .error()
                      .status,
            404);
        EXPECT_EQ(run.ask<Empty>([&](auto done) { run.api.renameConversation(id, QStringLiteral("X"), done); })
                      .error()
                      .status,
            404);
        EXPECT_EQ(run.ask<Empty>([&](auto done) { run.api.deleteConversation(id, done); }).error().status, 404);
    }
}

// Nemi remembers the ids of the calls it answered: a stand-in started again
// must not ask with an id of an earlier run. The accounts file beside the
// script keeps a token's account over the restart; without one, nothing is
// kept.
TEST(ScriptedServiceTest, ARestartedStandInAsksWithNewCallIdsAndKnowsTheTokensOfItsAccountsFile)
{
    QTemporaryDir folder;
    const QString accounts = folder.filePath(QStringLiteral("sample.accounts.json"));
    QString token;
    QString firstCall;
    {
        StandInRun run(accounts);
        token = run.signIn(QStringLiteral("mia@example.test"));
        EXPECT_EQ(run.profile(), (std::variant<QString, int>(QStringLiteral("mia@example.test"))));
        firstCall = run.runTask(QStringLiteral("What is at home?"));
        EXPECT_FALSE(firstCall.isEmpty());
    }
    // The file keeps the session, not the token that opens it, and only its owner reads it.
    QFile kept(accounts);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray written = kept.readAll();
    EXPECT_TRUE(written.contains("mia@example.test"));
    EXPECT_FALSE(written.contains(token.toUtf8())) << written.constData();
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    StandInRun again(accounts);
    again.tokens.saveToken(token);
    EXPECT_EQ(again.profile(), (std::variant<QString, int>(QStringLiteral("mia@example.test"))));
    const QString secondCall = again.runTask(QStringLiteral("What is at home?"));
    EXPECT_FALSE(secondCall.isEmpty());
    EXPECT_NE(secondCall, firstCall);

    StandInRun forgetful(std::nullopt);
    forgetful.tokens.saveToken(token);
    EXPECT_EQ(forgetful.profile(), (std::variant<QString, int>(401)));

    // Signing out ends the token's session in the file too.
    again.ask<Empty>([&](auto done) { again.api.signOut(done); });
    StandInRun third(accounts);
    third.tokens.saveToken(token);
    EXPECT_EQ(third.profile(), (std::variant<QString, int>(401)));
    EXPECT_FALSE(third.service->accountsProblem().has_value());
}

// A file written when tokens were kept as they stand still signs its
// sessions in.
TEST(ScriptedServiceTest, AnAccountsFileThatHoldsTokensAsTheyStandIsStillRead)
{
    QTemporaryDir folder;
    const QString accounts = folder.filePath(QStringLiteral("sample.accounts.json"));
    QFile older(accounts);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write(R"({"sessions":[{"token":"standin-older","email":"ann@example.test"}]})");
    older.close();
    StandInRun run(accounts);
    run.tokens.saveToken(QStringLiteral("standin-older"));
    EXPECT_EQ(run.profile(), (std::variant<QString, int>(QStringLiteral("ann@example.test"))));
    EXPECT_FALSE(run.service->accountsProblem().has_value());
}

} // namespace
} // namespace nemi::standin
