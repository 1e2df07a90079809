// The computer session wired into the program as start-up wires it, on the
// stand-in service's socket: the service's computer calls reach it through
// the tool host and the router, its statuses reach it and the overlay, its
// progress goes out, stopping the agent reaches its kill switch and lets go
// of what its input holds, and the model's computer-use switch decides
// whether a task's lease needs a card.

#include "app/ComputerWiring.h"
#include "app/ComputerSwitchMirror.h"

#include "agent/AgentSession.h"
#include "computer/ComputerSession.h"
#include "core/protocol/ProtocolCodec.h"
#include "platform/linux/AppIdAliases.h"
#include "service/AgentClient.h"
#include "support/agent/AgentGround.h"
#include "support/agent/TempHomeTools.h"
#include "support/app/ModelHarness.h"
#include "support/computer/FakeSeams.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "support/service/TestEventLoop.h"
#include "tools/LiveToolRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>

namespace nemi::test {
namespace {

const DevicePermissions granted{PermissionState::granted, PermissionState::granted};

class ComputerWiringTest : public ::testing::Test, protected AgentGround {
protected:
    ComputerWiringTest()
    {
        testApplication();
        tokens.saveToken(QStringLiteral("tok"));
        socket.setAnswersPings(true);
        // As start-up plugs the router into the host.
        const std::shared_ptr<ToolRouter>& shared = router.shared();
        session.host().execute = [shared](const ToolInvocation& invocation, std::shared_ptr<CancelToken> cancel,
                                     DeviceToolHost::Completion done) {
            shared->run(invocation, std::move(cancel), std::move(done));
        };
        session.host().supports = [shared](const QString& name) { return shared->supports(name); };
        wireComputer(computer, router.router(), session,
            [this](const ComputerStatus& status) { overlayStatuses.push_back(status); });
    }

    DeviceEnvironment computerOn()
    {
        return DeviceEnvironment{
            .deviceID = QStringLiteral("device-1"),
            .computerEnabled = [] { return true; },
            .permissions = [] { return granted; },
            .frontmostBundle = [] { return std::nullopt; },
            .resolvePath = [](const QString&) { return std::nullopt; },
            .screens = [] { return std::vector<DisplayInfo>{{1, 1440, 900, 1, 0, 0, true}}; },
            .now = [] { return QDateTime::currentDateTimeUtc(); },
            .requestPermission = [](Permission, PermissionState) {},
            .allowComputer = [] {},
        };
    }

    std::vector<ClientMessage> received()
    {
        std::vector<ClientMessage> messages;
        for (const QString& frame : socket.latest().received) {
            if (auto message = ProtocolCodec::decodeClient(frame.toUtf8())) {
                messages.push_back(std::move(*message));
            }
        }
        return messages;
    }

    template <typename T>
    std::vector<T> receivedOf()
    {
        std::vector<T> found;
        for (const ClientMessage& message : received()) {
            if (const auto* payload = std::get_if<T>(&message.payload)) {
                found.push_back(*payload);
            }
        }
        return found;
    }

    // A task of this computer's own, with the socket open.
    QString startTask()
    {
        client.connect();
        EXPECT_TRUE(socket.waitForConnections(1));
        EXPECT_TRUE(spinUntil([&] { return client.isConnected(); }));
        return session.start(QStringLiteral("Look at my screen"), std::nullopt);
    }

    // The session over the fakes as start-up makes it: its log is the
    // host's, and the model's switch, as mirrored for the executor, lets a
    // task start on its own.
    std::shared_ptr<ComputerSession> liveSession()
    {
        ComputerDependencies deps = seams.deps();
        deps.log = &log;
        ComputerConfig config;
        config.startsTasksOnItsOwn = computerSwitch.reader();
        config.openHandler = [this](const QString& name, const JSONObject& args) {
            const JSONValue* url = nemi::find(args, QStringLiteral("url"));
            const std::lock_guard lock(openedLock);
            opened.push_back(name + u' ' + (url && url->string() ? *url->string() : QString()));
            return ToolReply::ok(QStringLiteral("Opened."));
        };
        return std::make_shared<ComputerSession>(std::move(deps), std::move(config));
    }

    // The decision the session's rounds gave the call's row, if any.
    std::vector<QString> decisionsLogged(const QString& call) const
    {
        std::vector<QString> decisions;
        for (const ActionLogEntry& row : log.rows()) {
            if (row.call == call && !row.decision.isEmpty()) {
                decisions.push_back(row.decision);
            }
        }
        return decisions;
    }

    // What the session opened, on the executor.
    std::mutex openedLock;
    std::vector<QString> opened;
    StandInAgentSocket socket;
    MemoryTokenStore tokens;
    TempHomeTools files;
    ModelHarness harness;
    ComputerSwitchMirror computerSwitch{harness.make()};
    FakeSeams seams;
    std::shared_ptr<ComputerSession> computer = liveSession();
    LiveToolRouter router{{files.tools, files.workspace, PolicyEngine::defaultBlocklist(), nullptr, {},
        AppIdAliases::canonical, {}, [this](std::function<void()> work) { queues.executor.post(std::move(work)); }, {}}};
    NemiAPI api{socket.baseURL(), NemiAPI::clientTag(), &tokens, nullptr};
    AgentClient client{api, timers};
    AgentSession session{sessionParts(api, client, computerOn(), files.home)};
    std::vector<ComputerStatus> overlayStatuses;
};

TEST_F(ComputerWiringTest, TheServicesCallsAndStatusesReachTheSessionAndItsProgressGoesOut)
{
    seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
    const QString task = startTask();
    socket.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"shot-1","tool":"computer",)"
                                   R"("args":{"action":"screenshot"},"risk":"t0","task":"%1"})")
                        .arg(task));
    // The task's first step asks for its lease, which the user allows.
    ASSERT_TRUE(spinUntil([&] {
        seams.runMain();
        seams.cards->answer(CardAnswer::approve);
        return !receivedOf<ToolResult>().empty();
    }));
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    const ToolResult result = receivedOf<ToolResult>().front();
    EXPECT_EQ(result.id, QStringLiteral("shot-1"));
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("Screenshot of display 1, 1280 by 800 pixels")))
        << "the session's observing road answered: " << result.output.toStdString();

    socket.sendText(QStringLiteral(R"({"v":1,"type":"computer.status","task":"%1","step":3,"maxSteps":20,)"
                                   R"("label":"Clicking","state":"acting"})")
                        .arg(task));
    ASSERT_TRUE(spinUntil([&] { return !overlayStatuses.empty(); }));
    EXPECT_EQ(overlayStatuses.front(), ComputerStatus(task, 3, 20, QStringLiteral("Clicking"), ComputerTaskState::acting));
    seams.runMain();
    EXPECT_EQ(seams.hud->shown,
        (std::vector<AgentHUDState>{
            {QStringLiteral("Waiting for your OK"), std::nullopt, std::nullopt, AgentHUDState::Phase::waiting},
            {QStringLiteral("Watching the screen"), std::nullopt, std::nullopt, AgentHUDState::Phase::acting},
            {QStringLiteral("Clicking"), 3, 20, AgentHUDState::Phase::acting}}));

    // Sent from the executor while the step waited for its card.
    ASSERT_TRUE(spinUntil([&] { return !receivedOf<ToolProgress>().empty(); }));
    EXPECT_EQ(receivedOf<ToolProgress>().front(),
        ToolProgress(QStringLiteral("shot-1"), ToolProgressState::awaitingApproval, 90));
}

// The person's switch, flipped on the GUI thread, is what the executor reads
// when each new task's first step asks for the lease.
TEST_F(ComputerWiringTest, WithTheSwitchOnATasksLeaseIsGrantedWithoutACardAndOffTheCardAsks)
{
    seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
    client.connect();
    ASSERT_TRUE(socket.waitForConnections(1));
    ASSERT_TRUE(spinUntil([&] { return client.isConnected(); }));
    const struct {
        const char* name;
        const char* call;
        bool on;
        std::size_t cards;
        QString decision;
    } cases[] = {
        {"switched on", "shot-on", true, 0, QStringLiteral("auto")},
        {"switched off", "shot-off", false, 1, QStringLiteral("approve")},
        {"switched on again", "shot-on-again", true, 0, QStringLiteral("auto")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        harness.model->setComputerControl(each.on);
        seams.cards->presented.clear();
        // A task of its own, whose first step asks for the lease.
        const QString task = session.start(QStringLiteral("Look at my screen"), std::nullopt);
        const QString id = QString::fromLatin1(each.call);
        socket.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"computer",)"
                                       R"("args":{"action":"screenshot"},"risk":"t0","task":"%2"})")
                            .arg(id, task));
        const auto answered = [&] {
            return std::ranges::any_of(
                receivedOf<ToolResult>(), [&](const ToolResult& result) { return result.id == id; });
        };
        ASSERT_TRUE(spinUntil([&] {
            seams.runMain();
            if (seams.cards->pending) {
                seams.cards->answer(CardAnswer::approve);
            }
            return answered();
        }));
        ASSERT_EQ(seams.cards->presented.size(), each.cards);
        if (each.cards > 0) {
            EXPECT_EQ(seams.cards->presented.front().first.kind, ComputerCard::Kind::lease);
        }
        EXPECT_EQ(decisionsLogged(id), std::vector{each.decision});
        for (const ToolResult& result : receivedOf<ToolResult>()) {
            if (result.id == id) {
                EXPECT_TRUE(result.ok) << result.output.toStdString();
            }
        }
    }
}

// A task's step opens a link to an installer on the site the request
// names: the tool policy asks about the download, and so does the guard.
// One card asks, computer use's, naming the host, with the policy's
// sentence beside the guard's, and its one yes opens the link.
TEST_F(ComputerWiringTest, AStepBothTheToolPolicyAndTheGuardAskAboutShowsOneCardAndOneYesRunsIt)
{
    seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
    harness.model->setComputerControl(true);
    const QString task = startTask();
    socket.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"open-1","tool":"open_url",)"
                                   R"("args":{"url":"https://downloads.test/setup.exe"},"risk":"t0","task":"%1",)"
                                   R"("step":1,"intent":"Get the installer from downloads.test"})")
                        .arg(task));
    ASSERT_TRUE(spinUntil([&] {
        seams.runMain();
        if (seams.cards->pending) {
            seams.cards->answer(CardAnswer::approve);
        }
        if (approval.showing) {
            approval.answer(QStringLiteral("approve"));
        }
        return !receivedOf<ToolResult>().empty();
    }));
    EXPECT_TRUE(approval.cards.empty()) << "the tool policy asked on a card of its own: "
                                        << approval.cards.front().preview.toStdString();
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    const ComputerCard& card = seams.cards->presented.front().first;
    EXPECT_EQ(card.title, QStringLiteral("Nemi wants to open downloads.test"));
    EXPECT_EQ(card.reason,
        QStringLiteral("This opens a program or installer. That link downloads a program or installer."));
    const ToolResult result = receivedOf<ToolResult>().front();
    EXPECT_TRUE(result.ok) << result.output.toStdString();
    const std::lock_guard lock(openedLock);
    EXPECT_EQ(opened, std::vector{QStringLiteral("open_url https://downloads.test/setup.exe")});
}

TEST_F(ComputerWiringTest, StoppingTheAgentEndsTheTaskAndAPauseAsTheKillSwitchDoes)
{
    const QString task = startTask();
    const auto state = computer->taskState([&] {
        ToolCall call;
        call.task = task;
        return call;
    }());
    CancelToken pauseToken;
    auto paused = std::async(std::launch::async, [&] { return computer->takeover().awaitResume(30, pauseToken); });
    while (paused.wait_for(std::chrono::milliseconds(5)) == std::future_status::timeout) {
        session.cancel();
    }
    EXPECT_EQ(paused.get(), Waiter<bool>::Result::of(false)) << "answered by the kill switch, not resumed";
    EXPECT_TRUE(state->ended());
    seams.runMain();
    EXPECT_GE(seams.cards->dismissals, 1) << "the windows were put away";

    // A key computer use holds down, as a hold-key step leaves it: the tool
    // host's stop lets go of it on its release queue, through the session.
    seams.held.pressed(HeldInput::Item::key(56));
    session.host().emergencyStop();
    std::promise<void> released;
    queues.release.post([&released] { released.set_value(); });
    released.get_future().wait();
    const RecordingInputSynth::Event keyUp{.kind = RecordingInputSynth::Event::Kind::key, .code = 56, .down = false};
    EXPECT_NE(std::ranges::find(seams.input->events, keyUp), seams.input->events.end());
    EXPECT_FALSE(seams.held.holds(HeldInput::Item::key(56)));
}

} // namespace
} // namespace nemi::test
