// The computer session's core over fake seams: which road a call takes,
// what a bad or stopped call gets, the task table and the list of ended
// tasks, statuses, task ends and the kill switch.

#include "computer/ComputerSession.h"

#include "support/computer/FakeSeams.h"
#include "support/protocol/JsonText.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace nemi {
namespace {

using test::object;

DisplayInfo sessionDisplay(std::int64_t id, double x, double width)
{
    return {id, width, 900, 1, x, 0, id == 1};
}

ToolCall callOf(const QString& tool, const char* args, std::optional<QString> task = QStringLiteral("A"))
{
    ToolCall call;
    call.id = QStringLiteral("call");
    call.tool = tool;
    call.args = object(args);
    call.task = std::move(task);
    return call;
}

ToolCall screenshotOf(std::optional<QString> task)
{
    return callOf(QStringLiteral("computer"), R"({"action":"screenshot"})", std::move(task));
}

// What letting go of held input sends: no flags, buttons where the pointer is.
test::RecordingInputSynth::Event buttonUp(PointerButton button)
{
    return {.kind = test::RecordingInputSynth::Event::Kind::button,
        .down = false,
        .at = {},
        .button = button,
        .clickState = 1};
}

test::RecordingInputSynth::Event keyUp(std::uint16_t code)
{
    return {.kind = test::RecordingInputSynth::Event::Kind::key, .code = code, .down = false};
}

const test::RecordingInputSynth::Event stepEnd{.kind = test::RecordingInputSynth::Event::Kind::stepEnd};

ComputerStatus status(const QString& task, const char* label, std::optional<ComputerTaskState> state)
{
    return ComputerStatus(task, 3, 20, QString::fromUtf8(label), state);
}

class ComputerSessionTest : public ::testing::Test {
protected:
    ComputerSessionTest() { seams.inspection->displayList = {sessionDisplay(1, 0, 1440)}; }

    ToolReply run(const ToolCall& call) { return session->process(ToolInvocation{call, {}, {}, false}, token); }

    // What the HUD showed after the GUI thread ran the work the change posted.
    std::vector<AgentHUDState> hudAfter(const std::function<void()>& change)
    {
        seams.runMain();
        const std::size_t before = seams.hud->shown.size();
        change();
        seams.runMain();
        return {seams.hud->shown.begin() + static_cast<std::ptrdiff_t>(before), seams.hud->shown.end()};
    }

    test::FakeSeams seams;
    std::shared_ptr<ComputerSession> session = std::make_shared<ComputerSession>(seams.deps(), [] {
        // The roads, not the approvals: a task's lease is taken as given.
        ComputerConfig config;
        config.startsTasksOnItsOwn = [] { return true; };
        return config;
    }());
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    // The session's windows over the same seams: how the roads show a step.
    SessionWindows windows{seams.deps()};
};

TEST_F(ComputerSessionTest, SendsEachStepDownItsRoad)
{
    // Each road known by its mark: opening answers with the handler's words,
    // acting puts its step's title on the HUD, observing neither.
    enum class Road { observe, act, open };
    ComputerConfig config;
    config.judge = [](const ActionGuard&, const GuardInput&) {
        return GuardDecision{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};
    };
    config.openHandler = [](const QString&, const JSONObject&) { return ToolReply::ok(QStringLiteral("opened")); };
    session = std::make_shared<ComputerSession>(seams.deps(), config);
    const QString computer = QStringLiteral("computer");
    ASSERT_EQ(run(screenshotOf(QStringLiteral("A"))).code, ToolOutcome::ok);
    const struct {
        QString tool;
        const char* args;
        Road road;
    } cases[] = {
        {computer, R"({"action":"zoom","region":[0,0,10,10]})", Road::observe},
        {computer, R"({"action":"cursor_position"})", Road::observe},
        {QStringLiteral("open_url"), R"({"url":"https://example.com"})", Road::open},
        {QStringLiteral("open_app"), R"({"name":"Files"})", Road::open},
        {computer, R"({"action":"mouse_move","coordinate":[1,2]})", Road::act},
        {computer, R"({"action":"left_click"})", Road::act},
        {computer, R"({"action":"right_click","coordinate":[1,2]})", Road::act},
        {computer, R"({"action":"middle_click"})", Road::act},
        {computer, R"({"action":"double_click"})", Road::act},
        {computer, R"({"action":"triple_click"})", Road::act},
        {computer, R"({"action":"left_click_drag","start_coordinate":[1,2],"coordinate":[3,4]})", Road::act},
        {computer, R"({"action":"scroll","scroll_direction":"down","scroll_amount":3})", Road::act},
        {computer, R"({"action":"type","text":"hello"})", Road::act},
        {computer, R"({"action":"key","text":"ctrl+s"})", Road::act},
        {computer, R"({"action":"hold_key","text":"shift","duration":0.5})", Road::act},
        {computer, R"({"action":"wait","duration":1})", Road::act},
        {computer, R"({"action":"left_mouse_down"})", Road::act},
        {computer, R"({"action":"left_mouse_up"})", Road::act},
        {QStringLiteral("paste_text"), R"({"text":"hello"})", Road::act},
    };
    for (const auto& c : cases) {
        seams.runMain();
        seams.hud->shown.clear();
        const ToolReply reply = run(callOf(c.tool, c.args));
        seams.runMain();
        const Road road = reply.output == u"opened" ? Road::open : seams.hud->shown.empty() ? Road::observe : Road::act;
        EXPECT_EQ(road, c.road) << c.tool.toStdString() << " " << c.args << ": " << reply.output.toStdString();
    }
}

TEST_F(ComputerSessionTest, AnswersABadCallWithTheParsersSentenceAndAStoppedOneAsStopped)
{
    const struct {
        QString tool;
        const char* args;
        const char* message;
    } cases[] = {
        {QStringLiteral("computer"), R"({"action":"teleport"})", "unknown action teleport"},
        {QStringLiteral("computer"), R"({"action":"mouse_move"})", "coordinate is required"},
        {QStringLiteral("open_app"), R"({})", "open_app needs name or bundle_id"},
        {QStringLiteral("print_page"), R"({})", "unknown tool print_page"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(callOf(c.tool, c.args)),
            ToolReply::refused(ToolOutcome::invalidArgs, QString::fromUtf8(c.message)))
            << c.args;
    }

    // Cancelled on arrival: nothing is done, but the call's task is made and
    // every other task finished.
    seams.held.pressed(HeldInput::Item::button(PointerButton::right));
    token->cancel();
    EXPECT_EQ(run(screenshotOf(QStringLiteral("B"))), ToolReply::cancelled());
    EXPECT_EQ(
        seams.input->events, (std::vector<test::RecordingInputSynth::Event>{buttonUp(PointerButton::right), stepEnd}))
        << "task A was finished and let go of the button";
    EXPECT_TRUE(seams.screen->requests.empty());
    session->apply(status(QStringLiteral("A"), "Clicking", ComputerTaskState::acting));
    session->apply(status(QStringLiteral("B"), "Typing", ComputerTaskState::acting));
    seams.runMain();
    ASSERT_EQ(seams.hud->shown.size(), 1u) << "A has ended, B lives";
    EXPECT_EQ(seams.hud->shown[0].title, QStringLiteral("Typing"));
}

TEST_F(ComputerSessionTest, TheFirstCallOfAnotherTaskFinishesEveryOtherTask)
{
    const std::shared_ptr<TaskState> a = session->taskState(screenshotOf(QStringLiteral("A")));
    a->setLease(TaskLease(QStringLiteral("A"), {QStringLiteral("org.gnome.texteditor")}, {}, std::nullopt));
    int watchdogCancels = 0;
    a->setWatchdog(TaskState::Watchdog{[&watchdogCancels] { ++watchdogCancels; }});
    seams.held.pressed(HeldInput::Item::key(56));
    seams.held.pressed(HeldInput::Item::button(PointerButton::left));

    run(screenshotOf(QStringLiteral("A")));
    EXPECT_EQ(session->taskState(screenshotOf(QStringLiteral("A"))), a) << "the same task keeps its state";
    EXPECT_FALSE(a->ended());

    run(screenshotOf(QStringLiteral("B")));
    EXPECT_TRUE(a->ended());
    EXPECT_EQ(a->lease(), std::nullopt) << "ended and dropped";
    EXPECT_EQ(watchdogCancels, 1);
    EXPECT_TRUE(a->watchdog().has_value()) << "a cancelled watchdog stays stored";
    EXPECT_EQ(seams.input->events,
        (std::vector<test::RecordingInputSynth::Event>{buttonUp(PointerButton::left), keyUp(56), stepEnd}))
        << "last pressed first, through the input, and the lent keys given back";

    // A's statuses no longer reach the HUD, nor its roads' titles; B's do.
    EXPECT_TRUE(hudAfter([&] { session->apply(status(QStringLiteral("A"), "Clicking", ComputerTaskState::acting)); })
                    .empty());
    EXPECT_TRUE(
        hudAfter([&] { windows.show(QStringLiteral("Clicking"), AgentHUDState::Phase::acting, *a); }).empty());
    EXPECT_EQ(hudAfter([&] { session->apply(status(QStringLiteral("B"), "Typing", ComputerTaskState::acting)); }).size(),
        1u);

    // A call of A again reopens it with a fresh state, which ends B.
    const std::shared_ptr<TaskState> again = session->taskState(screenshotOf(QStringLiteral("A")));
    EXPECT_NE(again, a);
    EXPECT_FALSE(again->ended());
    EXPECT_EQ(hudAfter([&] { session->apply(status(QStringLiteral("A"), "Clicking", ComputerTaskState::acting)); }).size(),
        1u);
    EXPECT_TRUE(hudAfter([&] { session->apply(status(QStringLiteral("B"), "Typing", ComputerTaskState::acting)); })
                    .empty());
}

TEST_F(ComputerSessionTest, ACallWithoutATaskBelongsToTheEmptyOne)
{
    const std::shared_ptr<TaskState> none = session->taskState(screenshotOf(std::nullopt));
    EXPECT_EQ(none->task(), QString());
    run(screenshotOf(QStringLiteral("A")));
    EXPECT_TRUE(none->ended());
}

TEST_F(ComputerSessionTest, KeepsTheLastSixteenEndedTasks)
{
    // Tasks 0 to 16 end in turn; 0 is pushed out and may show the HUD again.
    for (int task = 0; task <= 16; ++task) {
        session->endTask(QString::number(task));
    }
    const auto shows = [&](int task) {
        return !hudAfter([&] {
            session->apply(status(QString::number(task), "Working", ComputerTaskState::acting));
        }).empty();
    };
    EXPECT_TRUE(shows(0));
    EXPECT_FALSE(shows(1));
    EXPECT_FALSE(shows(16));

    // Ending 1 again moves it last: ending one more pushes out 2, not 1.
    session->endTask(QStringLiteral("1"));
    session->endTask(QStringLiteral("17"));
    EXPECT_FALSE(shows(1));
    EXPECT_TRUE(shows(2));
}

TEST_F(ComputerSessionTest, ShowsTheStatusOnTheHUDAndAFinalOneOnlyHidesIt)
{
    run(screenshotOf(QStringLiteral("A")));
    using Phase = AgentHUDState::Phase;
    const struct {
        const char* label;
        std::optional<ComputerTaskState> state;
        AgentHUDState shown;
    } cases[] = {
        {"Opening Files", ComputerTaskState::acting, {QStringLiteral("Opening Files"), 3, 20, Phase::acting}},
        {"", ComputerTaskState::thinking, {QStringLiteral("Thinking"), 3, 20, Phase::thinking}},
        {"", ComputerTaskState::waiting, {QStringLiteral("Waiting for you"), 3, 20, Phase::waiting}},
        {"", ComputerTaskState::acting, {QStringLiteral("Working"), 3, 20, Phase::acting}},
        {"", std::nullopt, {QStringLiteral("Working"), 3, 20, Phase::acting}},
        {"Reading", std::nullopt, {QStringLiteral("Reading"), 3, 20, Phase::acting}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hudAfter([&] { session->apply(status(QStringLiteral("A"), c.label, c.state)); }),
            std::vector<AgentHUDState>{c.shown})
            << c.label;
    }
    // A task that has made no computer call yet shows it too.
    EXPECT_EQ(hudAfter([&] { session->apply(status(QStringLiteral("Z"), "Starting", std::nullopt)); }).size(), 1u);

    // The road's titles carry the last status's step counter; without one
    // there is none.
    const auto a = session->taskState(screenshotOf(QStringLiteral("A")));
    EXPECT_EQ(hudAfter([&] { windows.show(QStringLiteral("Clicking"), Phase::acting, *a); }),
        (std::vector<AgentHUDState>{{QStringLiteral("Clicking"), 3, 20, Phase::acting}}));
    EXPECT_EQ(a->status(), status(QStringLiteral("A"), "Reading", std::nullopt));
    TaskState fresh(QStringLiteral("A"), 4);
    EXPECT_EQ(hudAfter([&] { windows.show(QStringLiteral("Typing"), Phase::acting, fresh); }),
        (std::vector<AgentHUDState>{{QStringLiteral("Typing"), std::nullopt, std::nullopt, Phase::acting}}));

    for (const ComputerTaskState ending : {ComputerTaskState::done, ComputerTaskState::failed, ComputerTaskState::cancelled}) {
        const int hides = seams.hud->hides;
        session->apply(status(QStringLiteral("A"), "Done", ending));
        EXPECT_EQ(seams.hud->hides, hides) << "nothing happens before the GUI thread's turn";
        seams.runMain();
        EXPECT_EQ(seams.hud->hides, hides + 1);
    }
    EXPECT_EQ(seams.cards->dismissals, 0) << "the card and the pointer mark stay";
    EXPECT_EQ(seams.pointer->hides, 0);
}

TEST_F(ComputerSessionTest, PutsTheWindowsAwayWhenTheLastTaskEnds)
{
    run(screenshotOf(QStringLiteral("A")));
    session->endTask(QStringLiteral("B")); // another task's end: A lives
    seams.runMain();
    EXPECT_EQ(seams.cards->dismissals, 0);

    session->endTask(QStringLiteral("A"));
    EXPECT_EQ(seams.cards->dismissals, 0) << "on the GUI thread's turn";
    seams.runMain();
    EXPECT_EQ(seams.cards->dismissals, 1);
    EXPECT_EQ(seams.hud->hides, 1);
    EXPECT_EQ(seams.pointer->hides, 1);

    // A task with no state, none live: the windows still go.
    run(screenshotOf(QStringLiteral("A")));
    session->killed();
    seams.runMain();
    session->endTask(QStringLiteral("C"));
    seams.runMain();
    EXPECT_EQ(seams.cards->dismissals, 3);
}

// The window of ours that held the keyboard as a task's first call came
// (the chat bar it was asked in) has it back when the task ends, by the
// service's word or the kill switch, while it is still shown; one closed
// meanwhile is given nothing, and a task begun with the keyboard elsewhere
// takes it from no one.
TEST_F(ComputerSessionTest, TheWindowThatHeldTheKeyboardAsATaskBeganHasItBackWhenItEnds)
{
    constexpr std::int64_t bar = 77;
    const struct {
        const char* name;
        std::optional<std::int64_t> holder;
        bool stillShown;
        bool killed;
        std::vector<std::int64_t> given;
    } cases[] = {
        {"ended by the service", bar, true, false, {bar}},
        {"stopped with the kill switch", bar, true, true, {bar}},
        {"the bar closed meanwhile", bar, false, false, {bar}},
        {"begun with the keyboard in another app", std::nullopt, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeDesktopInspection& desktop = *seams.inspection;
        desktop.keyboardWindow = c.holder;
        desktop.givenKeyboard.clear();
        desktop.shownWindows = {bar};
        run(screenshotOf(QStringLiteral("A")));
        // The task's steps gave the app in front the keyboard.
        desktop.keyboardWindow.reset();
        run(screenshotOf(QStringLiteral("A")));
        if (!c.stillShown) {
            desktop.shownWindows.clear();
        }
        EXPECT_TRUE(desktop.givenKeyboard.empty()) << "nothing while the task runs";
        if (c.killed) {
            session->killed();
        } else {
            session->endTask(QStringLiteral("A"));
        }
        EXPECT_EQ(desktop.givenKeyboard, c.given);
        EXPECT_EQ(desktop.keyboardWindow, c.stillShown ? c.holder : std::nullopt);
        session->endTask(QStringLiteral("A"));
        EXPECT_EQ(desktop.givenKeyboard, c.given) << "once per task";
    }
}

TEST_F(ComputerSessionTest, TheKillSwitchEndsEveryTaskAndAPauseWithoutResuming)
{
    const auto a = session->taskState(screenshotOf(QStringLiteral("A")));
    CancelToken pauseToken;
    std::promise<void> waiting;
    auto paused = std::async(std::launch::async,
        [&] { return session->takeover().awaitResume(30, pauseToken, [&waiting] { waiting.set_value(); }); });
    // Once the pause waits: Resume pressed right after the kill switch cannot
    // undo it.
    waiting.get_future().wait();
    session->killed();
    session->resume();
    EXPECT_EQ(paused.get(), Waiter<bool>::Result::of(false));
    EXPECT_TRUE(a->ended());
    seams.runMain();
    EXPECT_GE(seams.cards->dismissals, 1);
    EXPECT_FALSE(hudAfter([&] { session->apply(status(QStringLiteral("A"), "Clicking", std::nullopt)); }).size());

    // Resume with no pause waiting changes nothing; a later pause is not
    // answered by it.
    session->resume();
    CancelToken later;
    EXPECT_EQ(session->takeover().awaitResume(0, later), Waiter<bool>::Result::timedOut());

    // Resume answers a pause that waits.
    auto resumed = std::async(std::launch::async, [&] { return session->takeover().awaitResume(30, later); });
    while (resumed.wait_for(std::chrono::milliseconds(5)) == std::future_status::timeout) {
        session->resume();
    }
    EXPECT_EQ(resumed.get(), Waiter<bool>::Result::of(true));
}

TEST_F(ComputerSessionTest, CountsThisProgramAmongTheAppsItNeverTouches)
{
    ComputerConfig config;
    config.ownBundleIDs = {QStringLiteral("org.example.helper")};
    config.ownPID = 77;
    EXPECT_EQ(config.guardConfig().ownBundleIDs(),
        (QSet<QString>{QStringLiteral("org.example.helper"), QStringLiteral("com.nemi.store")}));
    EXPECT_EQ(config.guardConfig().ownPID(), 77);
    ComputerSession own(seams.deps(), config);
    EXPECT_TRUE(own.authorizer().isOwnApp(AppContext{.bundleID = QStringLiteral("org.example.helper")}));
    EXPECT_TRUE(own.authorizer().isOwnApp(AppContext{.pid = 77}));
    EXPECT_FALSE(own.authorizer().isOwnApp(AppContext{.bundleID = QStringLiteral("org.gnome.TextEditor")}));
    EXPECT_EQ(ComputerConfig{}.ownPID, static_cast<std::int32_t>(QCoreApplication::applicationPid()));
}

} // namespace
} // namespace nemi
