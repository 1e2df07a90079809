#include "agent/AgentSession.h"

#include "HostFixture.h"
#include "support/agent/TempHomeTools.h"
#include "support/platform/FakePermissionProbes.h"
#include "support/service/MemoryTokenStore.h"
#include "tools/PermissionCenter.h"

#include <memory>
#include <thread>

namespace nemi::test {
namespace {

using namespace Qt::Literals::StringLiterals;

using namespace std::chrono_literals;

QString poseName(std::optional<AnimationName> pose)
{
    return pose ? rawValue(*pose) : QStringLiteral("none");
}

// The session over a recording link, with every callback written down in order.
class AgentSessionTest : public ::testing::Test, protected AgentGround {
protected:
    AgentSessionTest()
    {
        testApplication();
        session.host().execute = tool.execute();
        session.onState = [this](std::optional<AnimationName> pose) { events.push_back(u"state "_s + poseName(pose)); };
        session.onNews = [this] { ++news; };
        session.onKill = [this] { events.push_back(QStringLiteral("kill")); };
        session.onReply = [this](const QString& text) { events.push_back(u"reply "_s + text); };
        session.onAgentMessage = [this](const QString&, const std::optional<QString>&, const std::optional<QString>&) {
            events.push_back(QStringLiteral("message"));
        };
        session.onTaskDone = [this](const QString& task, const std::optional<QString>& conversation) {
            events.push_back(u"done "_s + task + u" "_s + conversation.value_or(QStringLiteral("-")));
        };
        session.onTaskEnded = [this](const QString& task) { events.push_back(u"ended "_s + task); };
        session.onNeedsSignIn = [this] { events.push_back(QStringLiteral("sign in")); };
        session.onComputerStatus = [this](const ComputerStatus&) { events.push_back(QStringLiteral("status")); };
    }

    void receive(ServerMessage::Payload payload) { transport.receive(ServerMessage{std::move(payload)}); }
    void receiveOther(const QString& type, JSONObject payload) { transport.receive(ServerMessage::read(type, payload)); }

    std::vector<QString> takeEvents() { return std::exchange(events, {}); }

    // A session whose host reads this computer's permissions through the
    // live environment; every tool call it runs answers with a screenshot.
    std::unique_ptr<AgentSession> liveSession(PermissionCenter& permissions, const TempHomeTools& files)
    {
        auto live = std::make_unique<AgentSession>(sessionParts(NemiAPI{}, transport,
            DeviceEnvironment::Desktop{defaults, permissions, files.tools, [this] { return computer.screens; }, {}},
            computer.home));
        live->host().execute = tool.execute();
        tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(u"shot"_s); });
        return live;
    }

    // The service asks for a screenshot in a new task of `live`.
    void lookAtTheScreen(AgentSession& live)
    {
        ToolCall look;
        look.id = u"look"_s;
        look.tool = u"computer"_s;
        look.args = {{u"action"_s, JSONValue(u"screenshot"_s)}};
        look.task = live.start(u"look at my screen"_s, std::nullopt);
        transport.receive(ServerMessage{look});
    }

    FakeComputer computer;
    RecordingTransport transport;
    MemoryTokenStore tokens;
    AgentSession session{sessionParts(NemiAPI{QUrl(QStringLiteral("http://127.0.0.1:9")), NemiAPI::clientTag(), &tokens, nullptr},
        transport, computer.environment(), computer.home)};
    std::vector<QString> events;
    int news = 0;
};

TEST_F(AgentSessionTest, StartingWhileATaskRunsEndsTheOldTaskFirst)
{
    const QString first = session.start(QStringLiteral("hello"), std::nullopt);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(transport.resumeTask(), first);
    ToolCall running;
    running.id = QStringLiteral("c1");
    running.tool = QStringLiteral("list_dir");
    running.args = {{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}};
    running.task = first;
    receive(running);
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 1; }));
    takeEvents();

    const QString second = session.start(QStringLiteral("again"), QStringLiteral("chat-9"));
    // The old task's answer is over too: no caret stays after it.
    EXPECT_EQ(takeEvents(),
        (std::vector<QString>{u"ended "_s + first, u"done "_s + first + u" -"_s, u"reply "_s, u"state thinking"_s}));
    EXPECT_TRUE(tool.run(0).token->isCancelled());
    EXPECT_EQ(transport.sentOf<ClientMessage::TaskStart>().back(),
        (ClientMessage::TaskStart{second, QStringLiteral("again"), QStringLiteral("chat-9")}));
    EXPECT_EQ(session.currentTask(), second);
}

TEST_F(AgentSessionTest, AStartThatCannotBeSentLeavesTheCatConfusedAndAsksTheLinkToReconnect)
{
    transport.takes = false;
    session.start(QStringLiteral("hi"), std::nullopt);
    EXPECT_EQ(takeEvents(), (std::vector<QString>{u"reply "_s, u"state thinking"_s, u"reply Sign in to chat with Nemi."_s,
                                u"state confused"_s}));
    EXPECT_FALSE(session.currentTask());
    EXPECT_TRUE(transport.resumeTask()) << "the resume token keeps the id";
    EXPECT_EQ(transport.connects, 1);

    tokens.saveToken(QStringLiteral("tok"));
    session.start(QStringLiteral("hi"), std::nullopt);
    EXPECT_EQ(takeEvents().at(2), QStringLiteral("reply Can't reach Nemi right now. Try again in a moment?"));
}

TEST_F(AgentSessionTest, CancelWhileIdleStillStopsEverythingButSendsNothing)
{
    session.cancel();
    EXPECT_EQ(takeEvents(), (std::vector<QString>{u"state none"_s, u"kill"_s}));
    EXPECT_TRUE(transport.attempts.empty());

    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    takeEvents();
    session.cancel();
    EXPECT_EQ(takeEvents(),
        (std::vector<QString>{u"ended "_s + task, u"done "_s + task + u" -"_s, u"state none"_s, u"kill"_s}));
    EXPECT_EQ(transport.sentOf<ClientMessage::TaskCancel>().back().task, task);
    EXPECT_EQ(session.host().cancelledTasks().back(), task);
}

TEST_F(AgentSessionTest, AnswerPiecesAddUpAndACompleteTextReplacesThem)
{
    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    takeEvents();
    const auto message = [&](const QString& of, std::optional<QString> text, std::optional<QString> delta) {
        receive(ServerMessage::AgentMessage{of, std::move(text), std::move(delta)});
    };
    message(task, QStringLiteral("A"), std::nullopt);
    message(task, std::nullopt, QStringLiteral("B"));
    message(task, std::nullopt, std::nullopt);
    message(QStringLiteral("other"), QStringLiteral("X"), std::nullopt);
    message(task, QStringLiteral("C"), QStringLiteral("ignored"));
    EXPECT_EQ(takeEvents(), (std::vector<QString>{u"reply A"_s, u"message"_s, u"reply AB"_s, u"message"_s, u"reply AB"_s, u"message"_s,
                                u"reply C"_s, u"message"_s}));
    EXPECT_EQ(news, 4);

    receive(ServerMessage::AgentState{QStringLiteral("other"), QStringLiteral("waiting_approval"), {}});
    receive(ServerMessage::AgentState{task, QStringLiteral("waiting_approval"), {}});
    receive(ServerMessage::AgentState{task, QStringLiteral("Working"), {}});
    EXPECT_EQ(takeEvents(), (std::vector<QString>{u"state waiting_approval"_s, u"state confused"_s}));
}

TEST_F(AgentSessionTest, ATaskEndsInThePoseOfItsStatusOrSummary)
{
    const struct {
        const char* name;
        std::optional<QString> finished;
        QString summary;
        QString pose;
    } cases[] = {
        {"cancelled by its summary", std::nullopt, QStringLiteral("Cancelled"), QStringLiteral("none")},
        {"any other summary", std::nullopt, QStringLiteral("All set."), QStringLiteral("celebrate")},
        {"failed", QStringLiteral("failed"), QStringLiteral("Cancelled"), QStringLiteral("confused")},
        {"finished as done", QStringLiteral("done"), QString(), QStringLiteral("celebrate")},
        {"finished as cancelled", QStringLiteral("cancelled"), QStringLiteral("All set."), QStringLiteral("none")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QString task = session.start(QStringLiteral("go"), std::nullopt);
        if (each.finished) {
            receiveOther(QStringLiteral("task.finished"),
                {{QStringLiteral("task"), JSONValue(task)}, {QStringLiteral("status"), JSONValue(*each.finished)}});
        }
        takeEvents();
        receive(ServerMessage::TaskDone{task, each.summary, QStringLiteral("chat-1")});
        std::vector<QString> expected{u"ended "_s + task};
        if (!each.summary.isEmpty()) {
            expected.push_back(u"reply "_s + each.summary);
        }
        expected.push_back(u"done "_s + task + u" chat-1"_s);
        expected.push_back(u"state "_s + each.pose);
        EXPECT_EQ(takeEvents(), expected);
        EXPECT_FALSE(session.currentTask());
        EXPECT_FALSE(transport.resumeTask());
    }

    // A streamed reply is not replaced by the summary; another task's end
    // only ends that task.
    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    receive(ServerMessage::AgentMessage{task, QStringLiteral("streamed"), std::nullopt});
    receive(ServerMessage::TaskDone{QStringLiteral("old"), QStringLiteral("Old"), std::nullopt});
    takeEvents();
    receive(ServerMessage::TaskDone{task, QStringLiteral("Summary"), std::nullopt});
    EXPECT_EQ(takeEvents(), (std::vector<QString>{u"ended "_s + task, u"done "_s + task + u" -"_s, u"state celebrate"_s}));
}

TEST_F(AgentSessionTest, ASignInDemandDuringATaskStopsItsCallsFirst)
{
    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    ToolCall running;
    running.id = QStringLiteral("c1");
    running.tool = QStringLiteral("list_dir");
    running.args = {{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}};
    running.task = task;
    receive(running);
    ASSERT_TRUE(spinUntil([&] { return tool.runs() == 1; }));
    takeEvents();
    transport.delegate()->agentClientNeedsSignIn(transport);
    EXPECT_TRUE(tool.run(0).token->isCancelled());
    EXPECT_EQ(takeEvents(),
        (std::vector<QString>{u"ended "_s + task, u"done "_s + task + u" -"_s,
            u"reply "_s + AgentSession::signedOutReply(), u"state confused"_s, u"sign in"_s}));
    timers.advance(250ms);
    EXPECT_EQ(transport.sentOf<ToolResult>().back().code, ToolOutcome::cancelled);

    transport.delegate()->agentClientNeedsSignIn(transport);
    EXPECT_EQ(takeEvents(), std::vector<QString>{u"sign in"_s});
}

// The link goes in the middle of an answer. A service that carries the task
// on once the link is back keeps it running; one that says nothing of it
// within the bound has dropped it: the task ends as one that could not reach
// the service, its calls stop, and the service is told to drop it too.
TEST_F(AgentSessionTest, ATaskTheServiceDoesNotCarryOnAfterTheLinkCameBackEndsAsUnreachable)
{
    AgentTransport& link = transport;
    const QString carried = session.start(QStringLiteral("go"), std::nullopt);
    receive(ServerMessage::AgentMessage{carried, std::nullopt, QStringLiteral("Half")});
    link.delegate()->agentClientDidDisconnect(link);
    link.delegate()->agentClientDidConnect(link);
    timers.advance(RunLinkWatch::carryOnWithin - 1s);
    receive(ServerMessage::AgentState{carried, QStringLiteral("working"), {}});
    timers.advance(RunLinkWatch::carryOnWithin);
    EXPECT_EQ(session.currentTask(), carried) << "the service carried it on";
    takeEvents();

    // This time the service comes back without it; a second drop while it
    // had its time starts the time afresh.
    link.delegate()->agentClientDidDisconnect(link);
    link.delegate()->agentClientDidConnect(link);
    timers.advance(RunLinkWatch::carryOnWithin - 1s);
    link.delegate()->agentClientDidDisconnect(link);
    timers.advance(RunLinkWatch::carryOnWithin);
    link.delegate()->agentClientDidConnect(link);
    receive(ServerMessage::AgentState{QStringLiteral("another"), QStringLiteral("working"), {}});
    timers.advance(RunLinkWatch::carryOnWithin - 1s);
    EXPECT_EQ(session.currentTask(), carried);
    EXPECT_TRUE(takeEvents().empty());
    timers.advance(1s);
    EXPECT_EQ(takeEvents(),
        (std::vector<QString>{u"ended "_s + carried, u"done "_s + carried + u" -"_s,
            u"reply Can't reach Nemi right now. Try again in a moment?"_s, u"state confused"_s}));
    EXPECT_FALSE(session.currentTask());
    EXPECT_FALSE(transport.resumeTask());
    ASSERT_FALSE(transport.sentOf<ClientMessage::TaskCancel>().empty());
    EXPECT_EQ(transport.sentOf<ClientMessage::TaskCancel>().back().task, carried);

    // A link that goes while nothing runs holds nothing.
    link.delegate()->agentClientDidDisconnect(link);
    link.delegate()->agentClientDidConnect(link);
    timers.advance(RunLinkWatch::carryOnWithin * 2);
    EXPECT_TRUE(takeEvents().empty());
}

// Pieces the dropped link brought are still read after it went: they say
// nothing of the service carrying the task on, and the task ends in time.
TEST_F(AgentSessionTest, APieceOfTheLinkThatWentDoesNotKeepTheTaskRunning)
{
    AgentTransport& link = transport;
    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    receive(ServerMessage::AgentMessage{task, std::nullopt, QStringLiteral("Half")});
    link.delegate()->agentClientDidDisconnect(link);
    receive(ServerMessage::AgentMessage{task, std::nullopt, QStringLiteral(" and more")});
    link.delegate()->agentClientDidConnect(link);
    timers.advance(RunLinkWatch::carryOnWithin);
    EXPECT_FALSE(session.currentTask());
    EXPECT_EQ(takeEvents().back(), u"state confused"_s);
}

TEST_F(AgentSessionTest, ServiceEventsReachTheHostAndTheCallbacks)
{
    const QString task = session.start(QStringLiteral("go"), std::nullopt);
    takeEvents();
    receiveOther(QStringLiteral("computer.status"), {{QStringLiteral("state"), JSONValue(QStringLiteral("idle"))}});
    receiveOther(QStringLiteral("tool.cancel"), {{QStringLiteral("task"), JSONValue(QStringLiteral("T9"))}});
    receiveOther(QStringLiteral("agent.tool"), {{QStringLiteral("task"), JSONValue(task)}});
    receiveOther(QStringLiteral("never.heard.of"), {});
    EXPECT_EQ(session.host().cancelledTasks().back(), QStringLiteral("T9"));
    EXPECT_EQ(news, 2);

    // A result the link lost is parked and goes out when it opens again.
    transport.delegate()->agentClientDidFailToSend(
        transport, ClientMessage{ToolResult::withOutcome(QStringLiteral("lost"), ToolOutcome::ok, QStringLiteral("x"))});
    transport.sent.clear();
    transport.delegate()->agentClientDidConnect(transport);
    ASSERT_EQ(transport.sent.size(), 2u);
    EXPECT_EQ(std::get<ToolResult>(transport.sent[0].payload).id, QStringLiteral("lost"));
    EXPECT_TRUE(std::holds_alternative<DeviceHello>(transport.sent[1].payload));

    session.sendProgress(ToolProgress(QStringLiteral("c"), ToolProgressState::awaitingApproval, 90));
    std::thread([&] { session.sendProgress(ToolProgress(QStringLiteral("d"), ToolProgressState::running, 5)); }).join();
    ASSERT_TRUE(spinUntil([&] { return transport.sentOf<ToolProgress>().size() == 2; }));
    EXPECT_EQ(transport.sentOf<ToolProgress>()[1].id, QStringLiteral("d"));
    EXPECT_EQ(news, 4);
}

// Another account's service may number its calls as the first did: nothing
// of the first sign-in's calls is answered again or sent to it.
TEST_F(AgentSessionTest, TheCallsOfOneSignInAreAnsweredToNoOther)
{
    tool.setAnswers([](const ToolInvocation&) { return ToolReply::ok(QStringLiteral("listed")); });
    ToolCall listing;
    listing.id = QStringLiteral("call-1");
    listing.tool = QStringLiteral("list_dir");
    listing.args = {{QStringLiteral("path"), JSONValue(QStringLiteral("~"))}};
    const auto answers = [&] { return transport.sentOf<ToolResult>().size(); };

    tokens.saveToken(QStringLiteral("ann"));
    transport.delegate()->agentClientDidConnect(transport);
    receive(listing);
    ASSERT_TRUE(spinUntil([&] { return answers() == 1; }));
    transport.delegate()->agentClientDidConnect(transport);
    receive(listing);
    EXPECT_EQ(answers(), 2u) << "the same sign-in is answered from memory";
    EXPECT_EQ(tool.runs(), 1u);

    // An answer the link lost while the first account was signed in.
    transport.takes = false;
    ToolCall other = listing;
    other.id = QStringLiteral("call-2");
    receive(other);
    ASSERT_TRUE(spinUntil([&] { return session.host().ledger().parkedCount() == 1; }));

    tokens.saveToken(QStringLiteral("bob"));
    transport.takes = true;
    transport.sent.clear();
    transport.delegate()->agentClientDidConnect(transport);
    EXPECT_EQ(answers(), 0u) << "the lost answer is not the new account's";
    receive(listing);
    ASSERT_TRUE(spinUntil([&] { return answers() == 1; }));
    EXPECT_EQ(tool.runs(), 3u) << "run again for the new account";
}

TEST_F(AgentSessionTest, TheGreetingFollowsPermissionsTheComputerSwitchAndScreens)
{
    defaults.setValue(AgentSession::rememberedToolsKey, true);
    FakePermissionProbes probes;
    PermissionCenter permissions(defaults, probes);
    TempHomeTools files;
    AgentSession watched{sessionParts(NemiAPI{}, transport,
        DeviceEnvironment::Desktop{defaults, permissions, files.tools, [this] { return computer.screens; }, {}},
        computer.home)};
    EXPECT_FALSE(defaults.value(AgentSession::rememberedToolsKey).isValid());
    bool enabled = true;
    watched.computerSwitch.isEnabled = [&enabled] { return enabled; };
    watched.startWatchingTheDevice(permissions);
    watched.startWatchingTheDevice(permissions);
    watched.host().refreshHello(false);
    ASSERT_EQ(transport.sentOf<DeviceHello>().size(), 1u);
    EXPECT_FALSE(transport.sentOf<DeviceHello>().back().computer);

    probes.screenGranted = true;
    probes.accessibilityGranted = true;
    EXPECT_EQ(transport.sentOf<DeviceHello>().size(), 1u) << "nothing polls the desktop";
    probes.tellChanged();
    ASSERT_EQ(transport.sentOf<DeviceHello>().size(), 2u);
    EXPECT_TRUE(transport.sentOf<DeviceHello>().back().computer);

    defaults.setValue(QStringLiteral("hopAround"), true);
    EXPECT_EQ(transport.sentOf<DeviceHello>().size(), 2u) << "a setting that is not the switch";
    enabled = false;
    defaults.setValue(QStringLiteral("computerControlEnabled"), false);
    ASSERT_EQ(transport.sentOf<DeviceHello>().size(), 3u);
    EXPECT_FALSE(transport.sentOf<DeviceHello>().back().computer);

    watched.screensChanged();
    EXPECT_EQ(transport.sentOf<DeviceHello>().size(), 3u);
    computer.screens.push_back(DisplayInfo{7, 800, 600, 1, 1920, 0, false});
    watched.screensChanged();
    ASSERT_EQ(transport.sentOf<DeviceHello>().size(), 4u);
    EXPECT_EQ(transport.sentOf<DeviceHello>().back().screens.size(), 2u);
}

TEST_F(AgentSessionTest, AYesToComputerUseIsStoredAndAMissingPermissionIsPromptedFor)
{
    FakePermissionProbes probes;
    probes.accessibilityGranted = true;
    PermissionCenter permissions(defaults, probes);
    TempHomeTools files;
    const std::unique_ptr<AgentSession> live = liveSession(permissions, files);
    lookAtTheScreen(*live);

    ASSERT_EQ(approval.cards.size(), 1u) << "computer use is off until the user says yes";
    EXPECT_TRUE(approval.cards[0].computer);
    approval.answer(u"approve"_s);
    EXPECT_EQ(defaults.value(u"computerControlEnabled"_s), QVariant(true));
    EXPECT_TRUE(live->computerSwitch.isEnabled());

    // Screen Recording was never asked for: the desktop's prompt shows once
    // and the call waits for the grant.
    EXPECT_EQ(probes.screenPrompts, 1);
    EXPECT_EQ(tool.runs(), 0u);
    probes.screenGranted = true;
    timers.advance(500ms);
    ASSERT_TRUE(spinUntil([&] { return !transport.sentOf<ToolResult>().empty(); }));
    EXPECT_EQ(transport.sentOf<ToolResult>()[0].id, u"look"_s);
    EXPECT_TRUE(transport.sentOf<ToolResult>()[0].ok) << transport.sentOf<ToolResult>()[0].output.toStdString();
    EXPECT_EQ(probes.screenPrompts, 1);
}

// Accessibility refused before: there is no settings pane to open here, so
// the request switches it on as the permission checklist's button does.
TEST_F(AgentSessionTest, ARefusedAccessibilityIsSwitchedOnByTheRequestWhileTheCallWaits)
{
    FakePermissionProbes probes;
    probes.screenGranted = true;
    defaults.setValue(PermissionCenter::askedKey(Permission::accessibility), true);
    PermissionCenter permissions(defaults, probes);
    ASSERT_EQ(permissions.snapshot().accessibility, PermissionState::denied);
    TempHomeTools files;
    const std::unique_ptr<AgentSession> live = liveSession(permissions, files);
    lookAtTheScreen(*live);
    ASSERT_EQ(approval.cards.size(), 1u);
    approval.answer(u"approve"_s);

    EXPECT_EQ(probes.accessibilityPrompts, 1);
    EXPECT_EQ(tool.runs(), 0u) << "the call waits for the grant";
    probes.accessibilityGranted = true;
    timers.advance(500ms);
    ASSERT_TRUE(spinUntil([&] { return !transport.sentOf<ToolResult>().empty(); }));
    EXPECT_TRUE(transport.sentOf<ToolResult>()[0].ok) << transport.sentOf<ToolResult>()[0].output.toStdString();
}

} // namespace
} // namespace nemi::test
