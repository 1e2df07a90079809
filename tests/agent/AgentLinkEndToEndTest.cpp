// The whole road of a tool call: the stand-in service's socket, the real
// agent client, session, host, policy and list_dir on a home folder of the
// test's own.

#include "agent/AgentSession.h"
#include "core/protocol/ProtocolCodec.h"
#include "service/AgentClient.h"
#include "support/agent/AgentGround.h"
#include "support/agent/TempHomeTools.h"
#include "support/platform/FakePermissionProbes.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"
#include "tools/PermissionCenter.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

using namespace std::chrono_literals;

class AgentLinkEndToEndTest : public ::testing::Test, protected AgentGround {
protected:
    AgentLinkEndToEndTest()
    {
        tokens.saveToken(QStringLiteral("tok"));
        socket.setAnswersPings(true);
        QDir().mkpath(files.at(QStringLiteral("Projects")));
        for (const char* name : {"plan.txt", "notes.md"}) {
            QFile file(files.at(QStringLiteral("Projects/") + QLatin1String(name)));
            file.open(QIODevice::WriteOnly);
            file.write("text");
        }
        session.host().execute = [this](const ToolInvocation& invocation, std::shared_ptr<CancelToken>,
                                     DeviceToolHost::Completion done) {
            ++runs;
            done(files.tools.run(invocation.call.tool, invocation.call.args, PolicyEngine::defaultBlocklist()));
        };
    }

    // The results a connection received, decoded.
    static std::vector<ToolResult> resultsOn(const StandInAgentSocket::Connection& connection)
    {
        std::vector<ToolResult> results;
        for (const QString& frame : connection.received) {
            const auto message = ProtocolCodec::decodeClient(frame.toUtf8());
            if (message && std::holds_alternative<ToolResult>(message->payload)) {
                results.push_back(std::get<ToolResult>(message->payload));
            }
        }
        return results;
    }

    static bool greeted(const StandInAgentSocket::Connection& connection)
    {
        return std::ranges::any_of(connection.received, [](const QString& frame) { return frame.contains(u"device.hello"); });
    }

    void sendCall(const QString& id, const QString& risk = QStringLiteral("t0"))
    {
        socket.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"list_dir",)"
                                       R"("args":{"path":"~/Projects"},"risk":"%2"})")
                            .arg(id, risk));
    }

    // The messages about one call that a connection received, in order.
    static std::vector<ClientMessage> aboutCall(const StandInAgentSocket::Connection& connection, const QString& id)
    {
        std::vector<ClientMessage> found;
        for (const QString& frame : connection.received) {
            const auto message = ProtocolCodec::decodeClient(frame.toUtf8());
            const auto* result = message ? std::get_if<ToolResult>(&message->payload) : nullptr;
            const auto* progress = message ? std::get_if<ToolProgress>(&message->payload) : nullptr;
            if ((result && result->id == id) || (progress && progress->id == id)) {
                found.push_back(*message);
            }
        }
        return found;
    }

    StandInAgentSocket socket;
    MemoryTokenStore tokens;
    FakePermissionProbes probes;
    PermissionCenter permissions{defaults, probes};
    TempHomeTools files;
    NemiAPI api{socket.baseURL(), NemiAPI::clientTag(), &tokens, nullptr};
    AgentClient client{api, timers};
    AgentSession session{
        sessionParts(api, client, DeviceEnvironment::Desktop{defaults, permissions, files.tools, {}, {}}, files.home)};
    std::atomic<int> runs = 0;
};

TEST_F(AgentLinkEndToEndTest, ACallIsAnsweredOnceRepeatedFromTheLedgerAndSurvivesALostSocket)
{
    client.connect();
    ASSERT_TRUE(socket.waitForConnections(1));
    ASSERT_TRUE(spinUntil([&] { return greeted(socket.latest()); }));

    sendCall(QStringLiteral("call-1"));
    ASSERT_TRUE(spinUntil([&] { return !resultsOn(socket.latest()).empty(); }));
    spinFor(50);
    auto results = resultsOn(socket.latest());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, QStringLiteral("call-1"));
    EXPECT_TRUE(results[0].ok) << results[0].output.toStdString();
    EXPECT_TRUE(results[0].output.contains(u"plan.txt"));
    EXPECT_TRUE(results[0].output.contains(u"notes.md"));
    ASSERT_TRUE(spinUntil([&] { return client.unconfirmedCount() == 0; })) << "the pong confirmed it";

    sendCall(QStringLiteral("call-1"));
    ASSERT_TRUE(spinUntil([&] { return resultsOn(socket.latest()).size() == 2; }));
    EXPECT_EQ(resultsOn(socket.latest())[1], results[0]);
    EXPECT_EQ(runs, 1) << "nothing rerun";

    // The answer to the next call is lost on the way, and so is the ping
    // after it; then the socket drops.
    socket.setSwallowsFrames(true);
    sendCall(QStringLiteral("call-2"));
    ASSERT_TRUE(spinUntil([&] { return runs == 2 && client.unconfirmedCount() == 1; }));
    socket.setSwallowsFrames(false);
    socket.close(1011);
    ASSERT_TRUE(spinUntil([&] { return !client.isConnected(); }));
    EXPECT_EQ(session.host().ledger().parkedCount(), 1u);

    timers.advance(1s);
    ASSERT_TRUE(socket.waitForConnections(2));
    ASSERT_TRUE(spinUntil([&] { return !resultsOn(socket.latest()).empty() && greeted(socket.latest()); }));
    results = resultsOn(socket.latest());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].id, QStringLiteral("call-2"));
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(runs, 2);
}

TEST_F(AgentLinkEndToEndTest, ACallThatNeedsTheUsersYesWaitsOnItsCardAndIsAnsweredOnce)
{
    client.connect();
    ASSERT_TRUE(socket.waitForConnections(1));
    ASSERT_TRUE(spinUntil([&] { return greeted(socket.latest()); }));

    // A no first: a yes stands for the rest of the task, so a second call
    // would not ask.
    for (const QString& word : {QStringLiteral("deny"), QStringLiteral("approve")}) {
        SCOPED_TRACE(word.toStdString());
        const QString id = QStringLiteral("ask-") + word;
        sendCall(id, QStringLiteral("high"));
        ASSERT_TRUE(spinUntil([&] { return approval.showing; }));
        EXPECT_EQ(approval.cards.back().risk, QStringLiteral("high"));
        EXPECT_TRUE(spinUntil([&] { return !aboutCall(socket.latest(), id).empty(); }));
        EXPECT_EQ(aboutCall(socket.latest(), id).size(), 1u) << "no result before the answer";
        approval.answer(word);
        ASSERT_TRUE(spinUntil([&] { return aboutCall(socket.latest(), id).size() == 2; }));
        spinFor(50);

        const std::vector<ClientMessage> frames = aboutCall(socket.latest(), id);
        ASSERT_EQ(frames.size(), 2u);
        const auto* progress = std::get_if<ToolProgress>(&frames[0].payload);
        ASSERT_TRUE(progress);
        EXPECT_EQ(*progress, ToolProgress(id, ToolProgressState::awaitingApproval, 90));
        const auto* result = std::get_if<ToolResult>(&frames[1].payload);
        ASSERT_TRUE(result);
        if (word == u"approve") {
            EXPECT_TRUE(result->ok) << result->output.toStdString();
            EXPECT_TRUE(result->output.contains(u"plan.txt"));
            EXPECT_TRUE(result->output.contains(u"notes.md"));
        } else {
            EXPECT_EQ(result->code, ToolOutcome::denied);
            EXPECT_EQ(result->output, QStringLiteral("The user said no."));
        }
    }
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace nemi::test
