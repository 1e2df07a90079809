// The takeover pause and the hold watchdog over fake seams: how far the
// person may move the pointer, what the pause shows and sends, how Resume,
// the time-out and the kill switch end it, and when a button our input left
// down is let go (on timers the test moves).

#include "computer/ComputerSession.h"

#include "support/computer/FakeSeams.h"
#include "support/protocol/JsonText.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Pressed = test::RecordingInputSynth::Event;
using namespace std::chrono_literals;

const GuardDecision allowOnly{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};
const ToolProgress pausedNote(QStringLiteral("call"), ToolProgressState::pausedTakeover, 300);
const QString tookOver = QStringLiteral("You took over. Resume?");

class ComputerTakeoverTest : public ::testing::Test {
protected:
    ComputerTakeoverTest()
    {
        seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
        seams.paw.reset();
        ComputerConfig config;
        config.startsTasksOnItsOwn = [] { return true; };
        config.judge = [](const ActionGuard&, const GuardInput&) { return allowOnly; };
        // Short enough that a pause nobody answers ends within the test.
        config.takeoverTimeout = 0.05;
        session = std::make_shared<ComputerSession>(seams.deps(), std::move(config));
        session->onProgress = [this](const ToolProgress& progress) {
            progressed.push_back(progress);
            if (onPaused) {
                onPaused();
            }
        };
    }

    ToolCall callOf(const char* args)
    {
        ToolCall call;
        call.id = QStringLiteral("call");
        call.tool = QStringLiteral("computer");
        call.args = test::object(args);
        call.task = QStringLiteral("A");
        return call;
    }
    ToolReply act(const char* args) { return session->process(ToolInvocation{callOf(args), {}, {}, false}, token); }
    std::shared_ptr<TaskState> state() { return session->taskState(callOf("{}")); }

    // A screenshot and a click, which leaves the pointer at (720, 450).
    void clickOnce()
    {
        ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
        ASSERT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::ok);
        seams.runMain();
        seams.hud->shown.clear();
        seams.input->events.clear();
    }

    bool clicked() const
    {
        return std::ranges::any_of(seams.input->events, [](const Pressed& event) { return event.kind == Pressed::Kind::button; });
    }

    test::FakeSeams seams;
    std::shared_ptr<ComputerSession> session;
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    std::vector<ToolProgress> progressed;
    std::function<void()> onPaused;
};

TEST_F(ComputerTakeoverTest, APointerMovedFurtherThanFourPointsPausesTheStepUntilItTimesOut)
{
    clickOnce();
    ASSERT_EQ(state()->takeover.expected, (GlobalPoint{720, 450}));
    // Moved by the person within the threshold: the step goes on.
    seams.input->pointer = {724, 450};
    EXPECT_EQ(act(R"({"action":"wait","duration":0.1})").code, ToolOutcome::ok);
    EXPECT_TRUE(progressed.empty());

    state()->takeover.expected = GlobalPoint{720, 450};
    seams.input->pointer = {724.01, 450};
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"),
        ToolReply::refused(ToolOutcome::takeoverPaused,
            QStringLiteral("The user took over the mouse and did not resume, so nothing more will be sent.")));
    EXPECT_FALSE(clicked());
    EXPECT_EQ(progressed, std::vector<ToolProgress>{pausedNote});
    seams.runMain();
    ASSERT_FALSE(seams.hud->shown.empty());
    EXPECT_EQ(seams.hud->shown.back().title, tookOver);
    EXPECT_EQ(seams.hud->shown.back().phase, AgentHUDState::Phase::takeover);
}

TEST_F(ComputerTakeoverTest, NoStepHasBeenTakenYetSoNoPositionIsExpected)
{
    ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    seams.input->pointer = {1400, 800};
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::ok);
    EXPECT_TRUE(progressed.empty());
}

TEST_F(ComputerTakeoverTest, AResumePressedAtOnceAnswersWithAFreshScreenshotAndTheStepIsNotRun)
{
    clickOnce();
    seams.input->pointer = {770, 450};
    onPaused = [this] { session->resume(); };
    const ToolReply reply = act(R"({"action":"left_click","coordinate":[640,400]})");
    EXPECT_EQ(reply.code, ToolOutcome::screenChanged);
    EXPECT_EQ(reply.output, QStringLiteral("You used the mouse, so this action was not run. Here is the screen now: "
                                           "use these coordinates. "));
    EXPECT_TRUE(reply.image.has_value());
    EXPECT_EQ(reply.cursor, (PixelPoint{684, 400}));
    EXPECT_FALSE(reply.settled.has_value());
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(state()->takeover.expected.has_value()) << "no takeover until a step sets it again";

    onPaused = nullptr;
    seams.input->pointer = {10, 10};
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::ok);
}

TEST_F(ComputerTakeoverTest, TheKillSwitchOrAStopEndsThePauseAsCancelled)
{
    clickOnce();
    seams.input->pointer = {770, 450};
    onPaused = [this] { session->killed(); };
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"), ToolReply::cancelled());

    clickOnce();
    seams.input->pointer = {770, 450};
    onPaused = [this] { token->cancel(); };
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"), ToolReply::cancelled());
    EXPECT_FALSE(clicked());
}

TEST_F(ComputerTakeoverTest, AnEndedTaskPausesAndTellsTheServiceButLeavesTheHUDAlone)
{
    const auto task = state();
    task->takeover.expected = GlobalPoint{0, 0};
    seams.input->pointer = {50, 0};
    task->finish();
    CancelToken cancel;
    const std::optional<ToolReply> reply = session->takeover().check(callOf("{}"), *task, cancel);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, ToolOutcome::takeoverPaused);
    EXPECT_EQ(progressed, std::vector<ToolProgress>{pausedNote});
    seams.runMain();
    EXPECT_TRUE(seams.hud->shown.empty());
}

TEST_F(ComputerTakeoverTest, AHeldButtonIsLetGoAfterTheHoldLimitFromTheLastStep)
{
    ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    const auto held = [this] { return seams.held.holds(HeldInput::Item::button(PointerButton::left)); };
    ASSERT_EQ(act(R"({"action":"left_mouse_down"})").code, ToolOutcome::ok);
    ASSERT_TRUE(held());
    EXPECT_EQ(seams.holdTimers->nextDelay(), 45'000ms);

    // A scroll 40 s later re-arms it: 45 s from then.
    seams.holdTimers->advance(40s);
    ASSERT_EQ(act(R"({"action":"scroll","scroll_direction":"down","scroll_amount":1})").code, ToolOutcome::ok);
    seams.holdTimers->advance(40s);
    EXPECT_TRUE(held());
    seams.holdTimers->advance(5s);
    EXPECT_FALSE(held());
    EXPECT_TRUE(state()->watchdog().has_value()) << "a watchdog that fired stays stored";

    // The mouse up finds the button gone.
    const ToolReply up = act(R"({"action":"left_mouse_up"})");
    EXPECT_EQ(up.code, ToolOutcome::failed);
    EXPECT_TRUE(up.image.has_value());

    // A successful mouse up disarms the watchdog.
    ASSERT_EQ(act(R"({"action":"left_mouse_down"})").code, ToolOutcome::ok);
    ASSERT_EQ(act(R"({"action":"left_mouse_up"})").code, ToolOutcome::ok);
    EXPECT_EQ(seams.holdTimers->pending(), 0u);
    EXPECT_FALSE(state()->watchdog().has_value());
    // Other steps arm nothing when no watchdog is pending.
    ASSERT_EQ(act(R"({"action":"wait","duration":0.1})").code, ToolOutcome::ok);
    EXPECT_EQ(seams.holdTimers->pending(), 0u);
}

TEST_F(ComputerTakeoverTest, AShortHoldLimitLetsGoSoonAfterTheMouseDown)
{
    ComputerConfig config;
    config.startsTasksOnItsOwn = [] { return true; };
    config.judge = [](const ActionGuard&, const GuardInput&) { return allowOnly; };
    config.mouseHoldLimit = 0.5;
    session = std::make_shared<ComputerSession>(seams.deps(), std::move(config));
    ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
    ASSERT_EQ(act(R"({"action":"left_mouse_down"})").code, ToolOutcome::ok);
    seams.input->events.clear();
    seams.holdTimers->advance(500ms);
    EXPECT_FALSE(seams.held.holds(HeldInput::Item::button(PointerButton::left)));
    ASSERT_FALSE(seams.input->events.empty());
    EXPECT_EQ(seams.input->events.front().kind, Pressed::Kind::button);
    EXPECT_FALSE(seams.input->events.front().down);
}

} // namespace
} // namespace nemi
