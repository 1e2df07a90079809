#include "service/AgentClient.h"

#include "support/platform/LogCapture.h"
#include "support/platform/ManualTimers.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace nemi {
namespace {

using namespace std::chrono_literals;

// Keeps what the client told its owner, in order.
class RecordingDelegate final : public AgentClientDelegate {
public:
    void agentClientDidConnect(AgentTransport&) override { events.push_back(QStringLiteral("connect")); }
    void agentClientDidReceive(AgentTransport&, const ServerMessage& message) override
    {
        events.push_back(QStringLiteral("receive ") + message.type());
        messages.push_back(message);
    }
    void agentClientDidFailToSend(AgentTransport&, const ClientMessage& message) override
    {
        events.push_back(QStringLiteral("failed ") + message.type());
        failed.push_back(message);
    }
    void agentClientDidDisconnect(AgentTransport&) override { events.push_back(QStringLiteral("disconnect")); }
    void agentClientNeedsSignIn(AgentTransport&) override { events.push_back(QStringLiteral("sign in")); }

    long count(const QString& event) const { return std::count(events.begin(), events.end(), event); }

    std::vector<QString> events;
    std::vector<ServerMessage> messages;
    std::vector<ClientMessage> failed;
};

class AgentClientTest : public ::testing::Test {
protected:
    AgentClientTest()
    {
        tokens.saveToken(QStringLiteral("tok"));
        client.setDelegate(&delegate);
    }

    // Opens and waits until the client has seen the socket open.
    void openLink(std::size_t connectionsBefore = 0)
    {
        client.connect();
        ASSERT_TRUE(socket.waitForConnections(connectionsBefore + 1));
        ASSERT_TRUE(spinUntil([&] { return client.isConnected(); }));
    }

    bool waitForEvent(const QString& event, long times = 1)
    {
        return spinUntil([&] { return delegate.count(event) >= times; });
    }

    StandInAgentSocket socket;
    MemoryTokenStore tokens;
    ManualTimers timers;
    NemiAPI api{socket.baseURL(), NemiAPI::clientTag(), &tokens, nullptr};
    AgentClient client{api, timers};
    RecordingDelegate delegate;
};

TEST_F(AgentClientTest, OpensWithTheTokenTheClientTagAndTheResumeTokenEveryTime)
{
    client.setResumeTask(QStringLiteral("task-7"));
    openLink();
    EXPECT_EQ(delegate.events, std::vector<QString>{QStringLiteral("connect")});
    const auto& first = *socket.connections().front();
    EXPECT_EQ(first.path, QStringLiteral("/v1/agent"));
    EXPECT_EQ(first.authorization, QByteArray("Bearer tok"));
    EXPECT_EQ(first.client, QByteArray("linux"));
    EXPECT_EQ(first.resumeToken, QByteArray("task-7"));

    socket.close(1011);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect")));
    EXPECT_EQ(timers.nextDelay(), 1000ms);
    timers.advance(1s);
    ASSERT_TRUE(socket.waitForConnections(2));
    EXPECT_EQ(socket.latest().resumeToken, QByteArray("task-7"));
}

TEST_F(AgentClientTest, DoesNothingWhileSignedOutOrBeforeTheSocketOpens)
{
    tokens.clear();
    client.connect();
    spinFor(100);
    EXPECT_TRUE(socket.connections().empty());
    EXPECT_EQ(timers.pending(), 0u);

    tokens.saveToken(QStringLiteral("tok"));
    client.connect();
    EXPECT_FALSE(client.send(ClientMessage{ClientMessage::Ping{}}));
}

TEST_F(AgentClientTest, DeliversMessagesInOrderAndSkipsFramesThatAreNotMessages)
{
    openLink();
    socket.sendText(QStringLiteral(R"({"v":1,"type":"agent.state","task":"t","state":"thinking","label":""})"));
    socket.sendText(QStringLiteral("not json"));
    socket.sendText(QStringLiteral(R"({"v":1,"state":"no type"})"));
    socket.sendBinary(QByteArray("\x01\x02"));
    socket.sendText(QStringLiteral(R"({"v":1,"type":"tool.cancel","id":"c1"})"));
    ASSERT_TRUE(waitForEvent(QStringLiteral("receive tool.cancel")));
    EXPECT_EQ(delegate.events, (std::vector<QString>{QStringLiteral("connect"), QStringLiteral("receive agent.state"),
                                   QStringLiteral("receive tool.cancel")}));
    EXPECT_TRUE(client.isConnected());

    EXPECT_TRUE(client.send(ClientMessage{ClientMessage::TaskCancel{QStringLiteral("t")}}));
    ASSERT_TRUE(spinUntil([&] { return !socket.latest().received.empty(); }));
    EXPECT_EQ(socket.latest().received.front(), QStringLiteral(R"({"task":"t","type":"task.cancel","v":1})"));
}

TEST_F(AgentClientTest, ReopensAfterOneTwoFourEightThenFifteenSecondsUntilAnOpenSucceeds)
{
    socket.stopListening();
    client.connect();
    std::vector<std::chrono::milliseconds> delays;
    for (long drop = 1; drop <= 6; ++drop) {
        ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), drop)) << drop;
        ASSERT_TRUE(timers.nextDelay().has_value());
        delays.push_back(*timers.nextDelay());
        if (drop == 6) {
            ASSERT_TRUE(socket.resumeListening());
        }
        timers.advance(*timers.nextDelay());
    }
    EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 15s, 15s}));

    // A good open resets the count: the next drop waits one second again.
    ASSERT_TRUE(socket.waitForConnections(1));
    ASSERT_TRUE(waitForEvent(QStringLiteral("connect")));
    socket.close(1001);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), 7));
    EXPECT_EQ(timers.nextDelay(), 1000ms);
}

TEST_F(AgentClientTest, ASignInRefusalStopsTheClient)
{
    for (const auto& [code, reason] : {std::pair(4401, QString()), std::pair(1008, QStringLiteral("sign in first"))}) {
        delegate.events.clear();
        openLink(socket.connections().size());
        socket.close(code, reason);
        ASSERT_TRUE(waitForEvent(QStringLiteral("sign in"))) << code;
        spinFor(50);
        EXPECT_EQ(delegate.events, (std::vector<QString>{QStringLiteral("connect"), QStringLiteral("disconnect"),
                                       QStringLiteral("sign in")}))
            << code;
        EXPECT_EQ(timers.pending(), 0u) << code;
        const std::size_t sockets = socket.connections().size();
        timers.advance(60s);
        spinFor(50);
        EXPECT_EQ(socket.connections().size(), sockets) << code;
    }
}

TEST_F(AgentClientTest, APingMetBySilenceDropsTheLinkAndAnyFrameKeepsIt)
{
    openLink();
    timers.advance(25s);
    ASSERT_TRUE(spinUntil([&] { return !socket.latest().received.empty(); }));
    EXPECT_EQ(socket.latest().received.back(), QStringLiteral(R"({"type":"ping","v":1})"));
    socket.sendBinary(QByteArray("pong"));
    ASSERT_TRUE(spinUntil([&] { return timers.nextDelay() == AgentClient::pingInterval; }))
        << "the frame never ended the wait for the pong";
    timers.advance(10s);
    EXPECT_TRUE(client.isConnected());

    timers.advance(15s); // the next ping, then silence
    timers.advance(10s);
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(delegate.count(QStringLiteral("disconnect")), 1);
    EXPECT_EQ(timers.nextDelay(), 1000ms);
    ASSERT_TRUE(spinUntil([&] { return socket.latest().closed; }));
    timers.advance(1s);
    ASSERT_TRUE(socket.waitForConnections(2));
    EXPECT_TRUE(waitForEvent(QStringLiteral("connect"), 2));
}

TEST_F(AgentClientTest, ASecondConnectDuringAnOpenMakesNoSecondSocketUntilThatOpenIsStale)
{
    // A peer that takes the connection and never answers the handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> accepted;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* peer = silent.nextPendingConnection()) {
            accepted.push_back(peer);
        }
    });
    NemiAPI hanging{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())), NemiAPI::clientTag(), &tokens};
    AgentClient waiting{hanging, timers};
    waiting.connect();
    ASSERT_TRUE(spinUntil([&] { return accepted.size() == 1; }));
    timers.advance(5s);
    waiting.connect();
    spinFor(100);
    EXPECT_EQ(accepted.size(), 1u);

    timers.advance(20s);
    waiting.connect();
    ASSERT_TRUE(spinUntil([&] { return accepted.size() == 2; }));
    // The stale open is closed, not left hanging.
    EXPECT_TRUE(spinUntil([&] { return accepted[0]->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(AgentClientTest, DisconnectDuringTheBackOffCancelsTheReopen)
{
    openLink();
    socket.close(1011);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect")));
    ASSERT_EQ(timers.nextDelay(), 1000ms);
    client.disconnect();
    timers.advance(20s);
    spinFor(50);
    EXPECT_EQ(socket.connections().size(), 1u);

    client.connect();
    ASSERT_TRUE(socket.waitForConnections(2));
}

// A token store whose read runs other work first, as the wait for the
// keychain's answer runs other events.
class BusyTokenStore final : public TokenStore {
public:
    std::optional<QString> token() const override
    {
        if (const auto work = std::exchange(duringRead, {})) {
            work();
        }
        return QStringLiteral("tok");
    }
    void saveToken(const QString&, Saved saved) override { saved(TokenSave::kept); }
    void clear() override {}

    mutable std::function<void()> duringRead;
};

TEST_F(AgentClientTest, ADisconnectWhileAConnectOrAReopenReadsTheTokenKeepsTheLinkClosed)
{
    BusyTokenStore busy;
    AgentClient busyClient{NemiAPI{socket.baseURL(), NemiAPI::clientTag(), &busy, nullptr}, timers};
    busy.duringRead = [&] { busyClient.disconnect(); };
    busyClient.connect();
    spinFor(100);
    EXPECT_TRUE(socket.connections().empty());

    busyClient.connect();
    ASSERT_TRUE(socket.waitForConnections(1));
    ASSERT_TRUE(spinUntil([&] { return busyClient.isConnected(); }));
    socket.close(1011);
    ASSERT_TRUE(spinUntil([&] { return !busyClient.isConnected(); }));

    busy.duringRead = [&] { busyClient.disconnect(); };
    timers.advance(1s);
    spinFor(100);
    EXPECT_EQ(socket.connections().size(), 1u);
}

TEST_F(AgentClientTest, ConnectOnAnOpenLinkReplacesTheSocket)
{
    openLink();
    client.connect();
    ASSERT_TRUE(socket.waitForConnections(2));
    ASSERT_TRUE(spinUntil([&] { return socket.connections().front()->closed; }));
    ASSERT_TRUE(waitForEvent(QStringLiteral("connect"), 2));
    EXPECT_EQ(delegate.count(QStringLiteral("disconnect")), 0);
}

TEST_F(AgentClientTest, TenThousandMessagesArriveOnceAndInOrder)
{
    openLink();
    const QString types[] = {QStringLiteral("agent.message"), QStringLiteral("agent.state"), QStringLiteral("tool.call"),
        QStringLiteral("computer.status")};
    constexpr int total = 10000;
    for (int i = 0; i < total; ++i) {
        socket.sendText(QStringLiteral(R"({"v":1,"type":"%1","task":"%2","id":"%2"})").arg(types[i % 4]).arg(i));
    }
    ASSERT_TRUE(spinUntil([&] { return delegate.messages.size() >= total; }, 60000));
    ASSERT_EQ(delegate.messages.size(), std::size_t(total));
    for (int i = 0; i < total; ++i) {
        const ServerMessage& message = delegate.messages[std::size_t(i)];
        ASSERT_EQ(message.type(), types[i % 4]) << i;
        const QString expected = QString::number(i);
        if (const auto* call = std::get_if<ToolCall>(&message.payload)) {
            ASSERT_EQ(call->id, expected);
        } else if (const auto* state = std::get_if<ServerMessage::AgentState>(&message.payload)) {
            ASSERT_EQ(state->task, expected);
        } else if (const auto* text = std::get_if<ServerMessage::AgentMessage>(&message.payload)) {
            ASSERT_EQ(text->task, expected);
        } else {
            ASSERT_EQ(message.computerEvent()->value.index(), 1u);
            ASSERT_EQ(std::get<ComputerStatus>(message.computerEvent()->value).task, expected);
        }
    }
}

// A message over the limit in UTF-8 that Qt lets through (it counts the
// characters taken so far and the bytes of the frame at hand, and two-byte
// letters are one character each) is left unread with one line in the log,
// and the link stays: the messages after it, a large one read off the GUI
// thread first, arrive in the order they were sent.
TEST_F(AgentClientTest, AMessageOverTheLimitOnlyInUTF8IsRefusedWithALogLineAndTheMessagesAfterItStillArriveInOrder)
{
    openLink();
    const test::LogCapture log;
    const QString head = QStringLiteral(R"({"v":1,"type":"agent.message","task":"t","delta":")");
    const QString tail = QStringLiteral(R"("})");
    // The service's socket cuts a message into frames of 512 KiB, which an
    // even head keeps between the two-byte letters.
    ASSERT_EQ(head.size() % 2, 0);
    const qsizetype letters = (ProtocolCodec::maxMessageBytes - head.size() - tail.size()) / 2 + 1;
    socket.sendText(head + QString(letters, QChar(0xE9)) + tail);
    socket.sendText(head + QString(1024 * 1024 - head.size() - tail.size(), u'a') + tail);
    socket.sendText(QStringLiteral(R"({"v":1,"type":"agent.state","task":"t","state":"working","label":""})"));
    ASSERT_TRUE(waitForEvent(QStringLiteral("receive agent.state"))) << "the link stopped at the refused message";
    EXPECT_EQ(delegate.events, (std::vector<QString>{QStringLiteral("connect"), QStringLiteral("receive agent.message"),
                                   QStringLiteral("receive agent.state")}));
    EXPECT_EQ(std::get<ServerMessage::AgentMessage>(delegate.messages[0].payload).delta->size(),
        1024 * 1024 - head.size() - tail.size());
    EXPECT_EQ(log.lines("nemi.service"),
        std::vector<QString>{QStringLiteral("Nemi refused a message of 8388610 bytes from the service: it reads none "
                                            "over 8388608 bytes. The link stays.")});
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(socket.connections().size(), 1u);
}

// A long message of joined emoji (four- and three-byte characters) comes
// whole and the link stays: the stand-in, as the service, sends it in one
// frame, for Qt's receiver closes the link on a frame that ends inside a
// character.
TEST_F(AgentClientTest, ALongMessageOfManyByteCharactersArrivesWholeAndTheLinkStays)
{
    openLink();
    // 14 bytes each, past the 512 KiB that Qt's frames would cut at.
    const QString joined = QStringLiteral("👩\u200D💻\u200D").repeated(700 * 1024 / 14);
    socket.sendText(QStringLiteral(R"({"v":1,"type":"agent.message","task":"t","delta":"%1"})").arg(joined));
    socket.sendText(QStringLiteral(R"({"v":1,"type":"agent.state","task":"t","state":"working","label":""})"));
    ASSERT_TRUE(waitForEvent(QStringLiteral("receive agent.state"))) << "the link stopped at the long message";
    EXPECT_EQ(delegate.events, (std::vector<QString>{QStringLiteral("connect"), QStringLiteral("receive agent.message"),
                                   QStringLiteral("receive agent.state")}));
    EXPECT_EQ(std::get<ServerMessage::AgentMessage>(delegate.messages[0].payload).delta, joined);
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(socket.connections().size(), 1u);
}

// A message over the limit, in one frame or in the service's frames of
// 512 KiB, is refused by the socket before it holds it: nothing reaches the
// delegate, the link closes with a line in the log and opens again after the
// back-off. A service that sends it again on every link is met after 1, 2,
// then 4 s, though each link opened; a drop of another kind starts the count
// again.
TEST_F(AgentClientTest, AMessageOverTheLimitClosesTheLinkUnreadAndAServiceThatRepeatsItIsMetLessAndLessOften)
{
    const QString over = QStringLiteral(R"({"v":1,"type":"agent.message","task":"t","delta":"%1"})")
                             .arg(QString(ProtocolCodec::maxMessageBytes, u'a'));
    const struct {
        const char* name;
        qint64 frameBytes;
        const char* reason;
    } shapes[] = {
        {"one frame", 2 * ProtocolCodec::maxMessageBytes, "Maximum framesize exceeded."},
        {"frames of 512 KiB", 512 * 1024, "Received message is too big."},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        delegate.events.clear();
        openLink(socket.connections().size());
        const test::LogCapture log;
        long refusals = 0;
        for (const int wait : {1, 2, 4}) {
            const std::size_t connections = socket.connections().size();
            socket.latest().socket->setOutgoingFrameSize(quint64(shape.frameBytes));
            socket.sendText(over);
            ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), ++refusals)) << wait;
            EXPECT_EQ(log.lines("nemi.service").back(),
                QStringLiteral("Nemi refused a message over 8388608 bytes from the service: it reads none that "
                               "large, so the link closed (\"%1\"). It opens again in %2 s.")
                    .arg(QLatin1String(shape.reason))
                    .arg(wait));
            timers.advance(std::chrono::seconds(wait) - 1ms);
            spinFor(50);
            EXPECT_EQ(socket.connections().size(), connections) << "not met before " << wait << " s";
            timers.advance(1ms);
            ASSERT_TRUE(socket.waitForConnections(connections + 1)) << wait;
            ASSERT_TRUE(spinUntil([&] { return client.isConnected(); })) << wait;
        }
        EXPECT_EQ(delegate.count(QStringLiteral("receive agent.message")), 0);
        EXPECT_EQ(delegate.count(QStringLiteral("connect")), 4);

        // The link carries on, and a drop of another kind waits one second.
        socket.sendText(QStringLiteral(R"({"v":1,"type":"agent.state","task":"t","state":"working","label":""})"));
        ASSERT_TRUE(waitForEvent(QStringLiteral("receive agent.state")));
        socket.close(1011);
        ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), 4));
        EXPECT_EQ(timers.nextDelay(), 1000ms);
        timers.advance(1s);
        ASSERT_TRUE(spinUntil([&] { return client.isConnected(); }));
    }
}

} // namespace
} // namespace nemi

namespace nemi {
namespace {

ClientMessage result(int number, bool withImage = false)
{
    ToolResult made = ToolResult::withOutcome(QString::number(number), ToolOutcome::ok, QStringLiteral("done"));
    if (withImage) {
        made.image = QStringLiteral("JPEG");
    }
    return ClientMessage{made};
}

TEST_F(AgentClientTest, AResultCountsAsDeliveredOnlyOnceThePongOfAPingAfterItCame)
{
    openLink();
    ASSERT_TRUE(client.send(result(1)));
    ASSERT_TRUE(spinUntil([&] { return socket.latest().received.size() == 2; }));
    EXPECT_EQ(socket.latest().received[1], QStringLiteral(R"({"type":"ping","v":1})")) << "a ping follows each result";
    ASSERT_TRUE(client.send(result(2)));
    EXPECT_EQ(client.unconfirmedCount(), 2u);

    // One pong answers the first ping only.
    socket.sendText(QStringLiteral(R"({"type":"pong","v":1})"));
    ASSERT_TRUE(spinUntil([&] { return client.unconfirmedCount() == 1; }));
    socket.close(1011);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect")));
    ASSERT_EQ(delegate.failed.size(), 1u);
    EXPECT_EQ(delegate.failed[0], result(2));
    EXPECT_LT(std::find(delegate.events.begin(), delegate.events.end(), QStringLiteral("failed tool.result")),
        std::find(delegate.events.begin(), delegate.events.end(), QStringLiteral("disconnect")));
}

TEST_F(AgentClientTest, UnconfirmedResultsAreKeptLikeTheOutboxThe32NewestWithThreeScreenshots)
{
    openLink();
    for (int i = 0; i < 33; ++i) {
        ASSERT_TRUE(client.send(result(i, true)));
    }
    EXPECT_EQ(client.unconfirmedCount(), 32u);
    client.disconnect();
    ASSERT_EQ(delegate.failed.size(), 32u);
    for (std::size_t i = 0; i < delegate.failed.size(); ++i) {
        const ToolResult& handed = std::get<ToolResult>(delegate.failed[i].payload);
        EXPECT_EQ(handed.id, QString::number(i + 1));
        EXPECT_EQ(handed.image.has_value(), i >= 29) << i;
    }
    EXPECT_EQ(client.unconfirmedCount(), 0u);
}

TEST_F(AgentClientTest, TheLogSaysWhyTheLinkDroppedTheFirstFailureOfAnOutageAsAWarning)
{
    {
        // What a person's log holds: the drop, with the service's own reason,
        // and nothing of the tries to reopen that follow.
        const test::LogCapture log;
        openLink();
        socket.close(1011, QStringLiteral("restarting"));
        ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect")));
        socket.stopListening();
        timers.advance(1s);
        ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), 2));
        EXPECT_EQ(log.lines("nemi.service"),
            std::vector<QString>{
                QStringLiteral("Nemi lost its link to the service: the service closed it (code 1011): restarting")});
    }
    // The debug lines follow each try, the open and every later drop.
    const test::LogCapture log{"nemi.service"};
    timers.advance(2s);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), 3));
    ASSERT_TRUE(socket.resumeListening());
    timers.advance(4s);
    ASSERT_TRUE(waitForEvent(QStringLiteral("connect"), 2));
    timers.advance(25s);
    timers.advance(10s);
    ASSERT_TRUE(waitForEvent(QStringLiteral("disconnect"), 4));
    timers.advance(1s);
    ASSERT_TRUE(waitForEvent(QStringLiteral("connect"), 3));
    socket.close(4401);
    ASSERT_TRUE(waitForEvent(QStringLiteral("sign in")));
    EXPECT_EQ(log.lines("nemi.service"),
        (std::vector<QString>{
            QStringLiteral("Nemi can't reach the service: Connection refused (again)"),
            QStringLiteral("the agent link is open"),
            QStringLiteral("Nemi lost its link to the service: a ping met 10 s of silence"),
            QStringLiteral("the agent link is open"),
            QStringLiteral("Nemi lost its link to the service: the service closed it (code 4401) (the service asks "
                           "to sign in first)"),
        }));
}

} // namespace
} // namespace nemi
