// The acting and opening roads over fake seams, the guard's verdicts
// scripted: what the cat taps, the input and the overlay's
// word around it, shadow mode, stops, failed captures after input, the loop
// sentence, what a press may land on, typed text in the lease, and opening
// links through the configured handler.

#include "computer/ComputerSession.h"

#include "support/computer/FakeSeams.h"
#include "support/protocol/JsonText.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

namespace nemi {
namespace {

using SentEvent = test::RecordingInputSynth::Event;

constexpr std::int32_t editorPID = 77;

const GuardDecision allowAll{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};

class ComputerActingTest : public ::testing::Test {
protected:
    ComputerActingTest()
    {
        seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 1, 0, 0, true}};
        seams.inspection->front = editorPID;
        seams.inspection->ids[editorPID] = QStringLiteral("org.gnome.TextEditor");
        seams.inspection->namesByPID[editorPID] = QStringLiteral("Text Editor");
        seams.input->pointer = {100, 100};
        seams.activity->observe([this] { begins.push_back(seams.input->events.size()); },
            [this] { ends.push_back(seams.input->events.size()); });
        start();
    }

    void start(const std::function<void(ComputerConfig&)>& tune = {})
    {
        ComputerConfig config;
        config.startsTasksOnItsOwn = [] { return true; };
        // A pause nobody answers ends within the test.
        config.takeoverTimeout = 0.05;
        config.judge = [this](const ActionGuard&, const GuardInput& input) {
            judged.push_back(input);
            if (script.empty()) {
                return allowAll;
            }
            const GuardDecision next = script.front();
            script.erase(script.begin());
            return next;
        };
        config.mode = [this] { return shadow ? ComputerMode::shadow : ComputerMode::supervised; };
        config.inputTrusted = [this] { return trusted; };
        config.needsRestart = [this](Permission permission) { restarts.push_back(permission); };
        config.openHandler = [this](const QString& tool, const JSONObject& args) {
            opened.emplace_back(tool, args);
            return openReply;
        };
        if (tune) {
            tune(config);
        }
        session = std::make_shared<ComputerSession>(seams.deps(), std::move(config));
        session->onProgress = [this](const ToolProgress& progress) { progressed.push_back(progress); };
    }

    ToolReply run(const char* tool, const char* args)
    {
        ToolCall call;
        call.id = QStringLiteral("call");
        call.tool = QString::fromUtf8(tool);
        call.args = test::object(args);
        call.task = QStringLiteral("A");
        return session->process(ToolInvocation{call, {}, {}, false}, token);
    }
    ToolReply act(const char* args) { return run("computer", args); }

    // The first screenshot, which the model's pixels are read against:
    // 1280 x 800 of the 1440 x 900 display.
    void look()
    {
        ASSERT_EQ(act(R"({"action":"screenshot"})").code, ToolOutcome::ok);
        seams.runMain();
        seams.input->events.clear();
        seams.hud->shown.clear();
    }

    std::shared_ptr<TaskState> state()
    {
        ToolCall call;
        call.task = QStringLiteral("A");
        return session->taskState(call);
    }

    std::vector<SentEvent> buttons() const
    {
        std::vector<SentEvent> found;
        for (const SentEvent& event : seams.input->events) {
            if (event.kind == SentEvent::Kind::button) {
                found.push_back(event);
            }
        }
        return found;
    }

    test::FakeSeams seams;
    std::shared_ptr<ComputerSession> session;
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    std::vector<GuardDecision> script;
    // What each round judged.
    std::vector<GuardInput> judged;
    bool shadow = false;
    bool trusted = true;
    std::vector<Permission> restarts;
    std::vector<ToolProgress> progressed;
    std::vector<std::pair<QString, JSONObject>> opened;
    ToolReply openReply = ToolReply::ok(QStringLiteral("Opened example.com."));
    // Input events sent by the time the overlay heard of each begin and end.
    std::vector<std::size_t> begins;
    std::vector<std::size_t> ends;
};

TEST_F(ComputerActingTest, AClickIsTappedByTheCatSentBetweenTheOverlaysWordAndAnsweredWithAFreshScreenshot)
{
    look();
    const ToolReply reply = act(R"({"action":"left_click","coordinate":[640,400]})");
    ASSERT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
    EXPECT_EQ(reply.output, QStringLiteral("Clicked at (640, 400). The screen did not change."));
    EXPECT_TRUE(reply.image.has_value());
    EXPECT_EQ(reply.screen->width, 1280);
    EXPECT_EQ(reply.frontmost, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(reply.settled, true);
    EXPECT_EQ(reply.changed, false);

    ASSERT_EQ(seams.paw->strikes.size(), 1u);
    EXPECT_EQ(seams.paw->strikes[0].at, QPointF(720, 450)) << "the model's pixels on the desktop";
    EXPECT_EQ(seams.paw->strikes[0].kind, StrikeKind::click);
    EXPECT_EQ(seams.paw->strikes[0].timeout, 6.5);
    EXPECT_EQ(progressed, (std::vector<ToolProgress>{ToolProgress(QStringLiteral("call"), ToolProgressState::running, 20)}));

    const std::vector<SentEvent> pressed = buttons();
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].at, (GlobalPoint{720, 450}));
    EXPECT_TRUE(pressed[0].down);
    EXPECT_EQ(begins, std::vector<std::size_t>{0}) << "told before the first event";
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_GE(ends[0], 3u) << "told after the last";

    seams.runMain();
    ASSERT_FALSE(seams.hud->shown.empty());
    EXPECT_EQ(seams.hud->shown.back().phase, AgentHUDState::Phase::acting);
    EXPECT_TRUE(seams.hud->shown.back().title.contains(QStringLiteral("Text Editor")))
        << seams.hud->shown.back().title.toStdString();
    ASSERT_EQ(seams.pointer->shown.size(), 1u);
    EXPECT_EQ(seams.pointer->shown[0], std::pair(GlobalPoint{720, 450}, 0.6));
    EXPECT_EQ(state()->takeover.expected, (GlobalPoint{720, 450})) << "where our click left the pointer";
}

TEST_F(ComputerActingTest, TheRoundsOfOneStepRecogniseAnUnchangedPictureOfTheirPointOnce)
{
    look();
    seams.recognizer->lines = {{QStringLiteral("Send"), Rect{0.45, 0.45, 0.1, 0.1}}};
    const GuardDecision leaseAsk{GuardVerdict::ask, RiskTier::t1, GuardScope::lease(), GuardReason::noLease};
    const auto readsAround = [this] {
        return std::ranges::count(seams.recognizer->asked | std::views::values, TextRecognizer::Accuracy::accurate);
    };
    const char* click = R"({"action":"left_click","coordinate":[640,400]})";

    judged.clear();
    script = {leaseAsk, allowAll};
    ASSERT_EQ(act(click).code, ToolOutcome::ok);
    EXPECT_EQ(readsAround(), 1) << "the lease's round and the allowing one captured the same picture";
    ASSERT_EQ(judged.size(), 2u);
    for (const GuardInput& round : judged) {
        EXPECT_EQ(round.targets.at(0).ocrText, QStringLiteral("Send")) << "each round is judged on the text";
    }

    script = {allowAll};
    ASSERT_EQ(act(click).code, ToolOutcome::ok);
    EXPECT_EQ(readsAround(), 2) << "the next step reads its point again";

    // A label capture that differs from the round before is read again.
    seams.screen->answer = [crops = 0](const CaptureRequest& request, std::size_t) mutable {
        const bool label = request.crop && !request.fresh;
        return test::FakeScreen::filled(request, label && crops++ % 2 == 1 ? Qt::black : Qt::white);
    };
    script = {leaseAsk, allowAll};
    ASSERT_EQ(act(click).code, ToolOutcome::ok);
    EXPECT_EQ(readsAround(), 4);
}

TEST_F(ComputerActingTest, TheCatTapsWhatTheStepPressesAndNothingElse)
{
    look();
    const struct {
        const char* args;
        std::optional<StrikeKind> kind;
        QPointF at;
    } cases[] = {
        {R"({"action":"left_click"})", StrikeKind::click, {100, 100}},
        {R"({"action":"right_click","coordinate":[0,0]})", StrikeKind::click, {0, 0}},
        {R"({"action":"double_click","coordinate":[640,400]})", StrikeKind::doubleClick, {720, 450}},
        {R"({"action":"triple_click","coordinate":[640,400]})", StrikeKind::doubleClick, {720, 450}},
        {R"({"action":"left_click_drag","start_coordinate":[640,400],"coordinate":[0,0]})", StrikeKind::click,
            {720, 450}},
        {R"({"action":"left_mouse_down"})", StrikeKind::click, {100, 100}},
        {R"({"action":"mouse_move","coordinate":[640,400]})", std::nullopt, {}},
        {R"({"action":"scroll","scroll_direction":"down","scroll_amount":1})", std::nullopt, {}},
        {R"({"action":"type","text":"hi"})", std::nullopt, {}},
        {R"({"action":"wait","duration":1.5})", std::nullopt, {}},
        {R"({"action":"left_mouse_up"})", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        seams.paw->strikes.clear();
        progressed.clear();
        seams.input->pointer = {100, 100};
        state()->takeover.expected.reset();
        const ToolReply reply = act(c.args);
        EXPECT_TRUE(reply.code == ToolOutcome::ok || reply.code == ToolOutcome::failed) << reply.output.toStdString();
        if (!c.kind) {
            EXPECT_TRUE(seams.paw->strikes.empty()) << c.args;
            EXPECT_TRUE(progressed.empty()) << c.args;
            continue;
        }
        ASSERT_EQ(seams.paw->strikes.size(), 1u) << c.args;
        EXPECT_EQ(seams.paw->strikes[0].kind, *c.kind) << c.args;
        EXPECT_EQ(seams.paw->strikes[0].at, c.at) << c.args;
    }
    seams.input->events.clear();

    // No cat: the click goes ahead without a strike or a progress note.
    seams.paw.reset();
    start();
    look();
    progressed.clear();
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::ok);
    EXPECT_TRUE(progressed.empty());
    EXPECT_EQ(buttons().size(), 2u);
}

TEST_F(ComputerActingTest, AWaitShowsNoRingAndNoStrike)
{
    look();
    const double before = seams.clock->now();
    const ToolReply reply = act(R"({"action":"wait","duration":1.5})");
    EXPECT_EQ(reply.output, QStringLiteral("Waited 1.5 seconds. The screen did not change."));
    EXPECT_GE(seams.clock->now() - before, 1.5);
    seams.runMain();
    EXPECT_TRUE(seams.pointer->shown.empty());
    EXPECT_TRUE(seams.paw->strikes.empty());
}

// Once a stop reaches the step while the cat walks, nothing is sent.
TEST_F(ComputerActingTest, SendsNoInputAfterAStopDuringTheStrike)
{
    look();
    seams.paw->outcome = StrikeOutcome::cancelled;
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"), ToolReply::cancelled());

    seams.paw->outcome = StrikeOutcome::hit;
    seams.paw->during = [this] { token->cancel(); };
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"), ToolReply::cancelled())
        << "the paw landed, but the token was cancelled meanwhile";
    EXPECT_TRUE(seams.input->events.empty());
    EXPECT_TRUE(begins.empty()) << "the overlay was not told of input that never came";
    EXPECT_TRUE(ends.empty());
}

TEST_F(ComputerActingTest, ASlowStrikeChecksTheAppInFrontAgain)
{
    look();
    seams.paw->during = [this] {
        seams.clock->advance(0.6);
        seams.inspection->front = 91;
        seams.inspection->ids[91] = QStringLiteral("org.gnome.Nautilus");
    };
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::focusLost);
    EXPECT_TRUE(seams.input->events.empty());

    // A quick strike does not look again.
    seams.inspection->front = editorPID;
    look();
    seams.paw->during = [this] {
        seams.clock->advance(0.4);
        seams.inspection->front = 91;
    };
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})").code, ToolOutcome::ok);
}

// The walk took long enough for the page to change under the target: the
// control there now is judged before it is pressed, and only then.
TEST_F(ComputerActingTest, AControlThatTookTheTargetsPlaceDuringASlowStrikeIsJudgedAgain)
{
    test::FakeAccessibility& ax = *seams.accessibility;
    const test::FakeAccessibility::Id play = ax.add("AXButton", "Play");
    const test::FakeAccessibility::Id remove = ax.add("AXButton", "Delete");
    const GuardDecision refused{GuardVerdict::block, RiskTier::t3, GuardScope::none(), GuardReason::commitVerb};
    const char* click = R"({"action":"left_click","coordinate":[640,400]})";
    const struct {
        const char* what;
        double walk;
        test::FakeAccessibility::Id after;
        std::size_t judgements;
        ToolOutcome code;
    } cases[] = {
        {"a slow walk onto another control", 0.6, remove, 2, ToolOutcome::blocked},
        {"a slow walk onto the same control", 0.6, play, 1, ToolOutcome::ok},
        {"a quick walk", 0.4, remove, 1, ToolOutcome::ok},
        {"a slow walk onto a control that no longer reads", 0.6, 0, 2, ToolOutcome::blocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ax.atPoint = play;
        script.clear();
        look();
        judged.clear();
        script = {allowAll, refused};
        seams.paw->during = [&] {
            seams.clock->advance(c.walk);
            ax.atPoint = c.after;
        };
        const ToolReply reply = act(click);
        EXPECT_EQ(reply.code, c.code) << reply.output.toStdString();
        ASSERT_EQ(judged.size(), c.judgements);
        if (c.judgements == 2) {
            const std::optional<ElementProbe>& now = judged[1].targets.at(0).element;
            EXPECT_EQ(now ? now->label : std::nullopt, c.after ? std::optional(QStringLiteral("Delete")) : std::nullopt)
                << "judged on what lies there after the walk";
            EXPECT_TRUE(buttons().empty()) << "nothing pressed";
        } else {
            EXPECT_EQ(buttons().size(), 2u);
        }
    }
}

// Keys lent for characters the keyboard lacks go back as each step's input
// ends, not when the task does.
TEST_F(ComputerActingTest, EachStepsInputEndsByGivingBackWhatWasLentForIt)
{
    look();
    const struct {
        const char* tool;
        const char* args;
    } cases[] = {
        {"computer", R"({"action":"type","text":"crème brûlée"})"},
        {"computer", R"({"action":"key","text":"Return"})"},
        {"computer", R"({"action":"left_click","coordinate":[640,400]})"},
        {"paste_text", R"({"text":"ünïcödé"})"},
    };
    for (const auto& c : cases) {
        seams.input->events.clear();
        const ToolReply reply = run(c.tool, c.args);
        EXPECT_EQ(reply.code, ToolOutcome::ok) << c.args << ": " << reply.output.toStdString();
        const std::vector<SentEvent>& sent = seams.input->events;
        ASSERT_GE(sent.size(), 2u) << c.args;
        EXPECT_EQ(std::ranges::count(sent, SentEvent::Kind::stepEnd, &SentEvent::kind), 1) << c.args;
        EXPECT_EQ(sent.back().kind, SentEvent::Kind::stepEnd) << c.args << ": after the step's last input";
    }
}

TEST_F(ComputerActingTest, TellsTheOverlayTheInputEndedWhateverItsOutcome)
{
    look();
    // Our own window, which takes clicks, under the second click: the
    // performer refuses it.
    seams.inspection->clickable = {9};
    seams.inspection->windowList = {WindowDescription{.number = 9, .pid = test::FakeDesktopInspection::ownProcess,
        .bounds = GlobalRect{0, 0, 100, 100}, .alpha = 1, .layer = 0, .appID = QStringLiteral("com.nemi.store")}};
    const struct {
        const char* args;
        std::function<void()> before;
        ToolOutcome code;
    } cases[] = {
        {R"({"action":"left_click","coordinate":[640,400]})", {}, ToolOutcome::ok},
        {R"({"action":"left_click","coordinate":[10,10]})", {}, ToolOutcome::blocked},
        {R"({"action":"key","text":"ctrl+é"})", {}, ToolOutcome::invalidArgs},
        {R"({"action":"type","text":"hello"})", [this] { seams.clock->onTime = [this](double) { token->cancel(); }; },
            ToolOutcome::cancelled},
    };
    for (const auto& c : cases) {
        begins.clear();
        ends.clear();
        if (c.before) {
            c.before();
        }
        const ToolReply reply = act(c.args);
        EXPECT_EQ(reply.code, c.code) << c.args << ": " << reply.output.toStdString();
        EXPECT_EQ(begins.size(), 1u) << c.args;
        EXPECT_EQ(ends.size(), 1u) << c.args;
    }
}

TEST_F(ComputerActingTest, AFailedScreenshotAfterInputStillSaysTheInputWasSent)
{
    look();
    bool sent = false;
    seams.activity->observe({}, [&sent] { sent = true; });
    seams.screen->answer = [&sent](const CaptureRequest& request, std::size_t) -> std::expected<QImage, CaptureFailure> {
        if (sent && request.fresh) {
            return std::unexpected(CaptureFailure{CaptureFailure::Kind::failed, QStringLiteral("gone")});
        }
        return test::FakeScreen::filled(request, Qt::white);
    };
    const ToolReply reply = act(R"({"action":"left_click","coordinate":[640,400]})");
    EXPECT_EQ(reply.code, ToolOutcome::ok);
    EXPECT_EQ(reply.output,
        QStringLiteral("Clicked at (640, 400). The screen did not change. The screenshot after it failed: The screen "
                       "could not be captured. Take a screenshot before repeating this step."));
    EXPECT_FALSE(reply.image.has_value());
    EXPECT_EQ(buttons().size(), 2u);
}

TEST_F(ComputerActingTest, TheThirdSameClickOnAnUnchangedScreenIsCalledALoop)
{
    look();
    const char* click = R"({"action":"left_click","coordinate":[640,400]})";
    const QString loop
        = QStringLiteral(" The same action has met the same screen several times: try something different.");
    EXPECT_FALSE(act(click).output.endsWith(loop));
    EXPECT_FALSE(act(click).output.endsWith(loop));
    const ToolReply third = act(click);
    EXPECT_EQ(third.code, ToolOutcome::ok);
    EXPECT_EQ(third.output, QStringLiteral("Clicked at (640, 400). The screen did not change.") + loop);
}

// The chat bar grows a chip a step: the screen the model acts on is the
// same one, and the third same click on it is still a loop. Its captures
// cover our window with a flat grey wherever it is now.
TEST_F(ComputerActingTest, OurOwnWindowChangingHidesNoLoop)
{
    look();
    int chips = 0;
    QColor around = Qt::white;
    const auto bar = [&chips] { return QRect(400, 700 - 40 * chips, 640, 80 + 40 * chips); };
    seams.screen->answer = [&](const CaptureRequest& request, std::size_t) -> std::expected<QImage, CaptureFailure> {
        QImage image = test::FakeScreen::filled(request, around);
        QPainter painter(&image);
        painter.scale(static_cast<double>(request.width) / 1440, static_cast<double>(request.height) / 900);
        painter.fillRect(bar(), QColor(0x5A, 0x5F, 0x66));
        return image;
    };
    const char* click = R"({"action":"left_click","coordinate":[640,200]})";
    const QString loop
        = QStringLiteral(" The same action has met the same screen several times: try something different.");
    for (int step = 0; step < 3; ++step) {
        seams.screen->own = QRegion(bar());
        const ToolReply reply = act(click);
        ASSERT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
        EXPECT_EQ(reply.output.endsWith(loop), step == 2) << "step " << step + 1;
        ++chips;
    }

    // The page around it changing is another screen.
    start();
    look();
    chips = 0;
    for (int step = 0; step < 3; ++step) {
        around = step == 2 ? Qt::darkBlue : Qt::white;
        seams.screen->own = QRegion(bar());
        EXPECT_FALSE(act(click).output.endsWith(loop)) << "step " << step + 1;
        ++chips;
    }
}

TEST_F(ComputerActingTest, ShadowModeSaysWhatItWouldDoAndWhatItWouldAskAndSendsNothing)
{
    look();
    shadow = true;
    script = {GuardDecision{GuardVerdict::ask, RiskTier::t2, GuardScope::app(QStringLiteral("org.gnome.TextEditor")),
        GuardReason::newApp}};
    const ToolReply reply = act(R"({"action":"left_click","coordinate":[640,400]})");
    ASSERT_EQ(reply.code, ToolOutcome::ok);
    EXPECT_TRUE(reply.output.startsWith(QStringLiteral("Shadow mode: nothing was sent. This would ")))
        << reply.output.toStdString();
    EXPECT_TRUE(reply.output.endsWith(QStringLiteral(". It would ask first (new_app).")))
        << reply.output.toStdString();
    EXPECT_EQ(reply.settled, true);
    EXPECT_EQ(reply.changed, false);
    EXPECT_TRUE(reply.image.has_value());
    EXPECT_TRUE(seams.input->events.empty());
    EXPECT_TRUE(seams.paw->strikes.empty());
    EXPECT_TRUE(begins.empty());
    EXPECT_TRUE(seams.cards->presented.empty());
    seams.runMain();
    ASSERT_EQ(seams.pointer->shown.size(), 1u);
    EXPECT_EQ(seams.pointer->shown[0].second, 2.0);

    // Allowed: no question in the sentence; untrusted input does not matter.
    trusted = false;
    const ToolReply allowed = act(R"({"action":"type","text":"hi"})");
    EXPECT_TRUE(allowed.output.endsWith(u'.') && !allowed.output.contains(QStringLiteral("ask first")))
        << allowed.output.toStdString();
    EXPECT_TRUE(restarts.empty());
}

TEST_F(ComputerActingTest, RefusesBeforeSendingWhenTheAppChangedOrInputIsNotTrusted)
{
    look();
    seams.inspection->front = 91;
    seams.inspection->ids[91] = QStringLiteral("org.gnome.Nautilus");
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"),
        ToolReply::refused(ToolOutcome::focusLost, QStringLiteral("The app in front changed since your last "
                                                                  "screenshot, so nothing was sent. Take a new "
                                                                  "screenshot first.")));
    seams.inspection->front = editorPID;

    trusted = false;
    EXPECT_EQ(act(R"({"action":"left_click","coordinate":[640,400]})"),
        ToolReply::refused(ToolOutcome::needsPermission,
            QStringLiteral("Accessibility is not usable, so no input can be sent. Nemi may need a restart.")));
    EXPECT_EQ(restarts, std::vector<Permission>{Permission::accessibility});
    trusted = true;

    // Our own window keeps the keyboard: the editor never takes it back.
    seams.inspection->holdsFocus = true;
    EXPECT_EQ(act(R"({"action":"type","text":"hi"})"),
        ToolReply::refused(
            ToolOutcome::focusLost, QStringLiteral("Another window of this app has the keyboard, so nothing was typed.")));
    EXPECT_EQ(seams.inspection->activated, std::vector<std::int32_t>{editorPID});
    EXPECT_TRUE(seams.input->events.empty());
    EXPECT_TRUE(seams.paw->strikes.empty());
}

// The chat bar has the keyboard as the task's keys come: the app in front
// takes it back before the guard reads the control it focuses, so the keys
// are judged on what they will reach.
TEST_F(ComputerActingTest, TheAppInFrontTakesTheKeyboardBackBeforeItsFocusIsJudged)
{
    std::vector<std::size_t> activatedWhenJudged;
    start([&](ComputerConfig& config) {
        config.judge = [&](const ActionGuard&, const GuardInput&) {
            activatedWhenJudged.push_back(seams.inspection->activated.size());
            return allowAll;
        };
    });
    seams.inspection->onActivate = [this](std::int32_t) { seams.inspection->holdsFocus = false; };
    look();
    for (const char* keys : {R"({"action":"type","text":"hi"})", R"({"action":"key","text":"Tab"})"}) {
        activatedWhenJudged.clear();
        seams.inspection->activated.clear();
        seams.inspection->holdsFocus = true;
        EXPECT_EQ(act(keys).code, ToolOutcome::ok) << keys;
        EXPECT_EQ(seams.inspection->activated, std::vector<std::int32_t>{editorPID}) << keys;
        EXPECT_EQ(activatedWhenJudged, std::vector<std::size_t>{1}) << keys << ": judged once it had the keyboard";
    }
}

TEST_F(ComputerActingTest, NotesTypedTextInTheLease)
{
    // The task's lease, taken as given at its first step.
    script = {GuardDecision{GuardVerdict::ask, RiskTier::t1, GuardScope::lease(), GuardReason::noLease}};
    look();
    ASSERT_TRUE(state()->lease());
    EXPECT_EQ(act(R"({"action":"type","text":"Dear Ana"})").code, ToolOutcome::ok);
    EXPECT_EQ(act(R"({"action":"key","text":"s"})").code, ToolOutcome::ok);
    EXPECT_EQ(state()->lease()->typedTail(), QStringLiteral("Dear Anas"));
    // Refused input notes nothing.
    EXPECT_EQ(act(R"({"action":"key","text":"ctrl+é"})").code, ToolOutcome::invalidArgs);
    EXPECT_EQ(state()->lease()->typedTail(), QStringLiteral("Dear Anas"));
}

TEST_F(ComputerActingTest, APressMayLandAnywhereButOnThisProgramAndAppsComputerUseMustNotDrive)
{
    const auto window = [](std::int32_t pid, const char* id) {
        return WindowDescription{.number = pid, .pid = pid, .bounds = GlobalRect{0, 0, 100, 100}, .alpha = 1,
            .layer = 0, .appID = QString::fromUtf8(id)};
    };
    const struct {
        std::vector<WindowDescription> windows;
        bool may;
    } cases[] = {
        {{}, true},
        {{window(77, "org.gnome.TextEditor")}, true},
        {{window(test::FakeDesktopInspection::ownProcess, "nemi")}, false},
        {{window(12, "com.nemi.helper")}, false},
        {{window(13, "org.gnome.Terminal")}, false},
        {{window(14, "org.keepassxc.KeePassXC")}, false},
        {{window(15, "org.mozilla.firefox")}, true},
    };
    start([](ComputerConfig& config) { config.ownPID = test::FakeDesktopInspection::ownProcess; });
    // Our window takes clicks (it is not the cat's, which lets them through).
    seams.inspection->clickable = {test::FakeDesktopInspection::ownProcess};
    for (const auto& c : cases) {
        seams.inspection->windowList = c.windows;
        EXPECT_EQ(session->authorizer().mayPress({50, 50}), c.may) << (c.windows.empty() ? "none" : c.windows[0].appID->toStdString());
    }
}

TEST_F(ComputerActingTest, AMouseUpWhoseButtonWasNotDownFailsWithTheScreenshot)
{
    look();
    const ToolReply reply = act(R"({"action":"left_mouse_up"})");
    EXPECT_EQ(reply.code, ToolOutcome::failed);
    EXPECT_EQ(reply.output, QStringLiteral("The left button was not down, so nothing was let go. It is released after "
                                           "a stop or a long wait; press it again to keep dragging."));
    EXPECT_TRUE(reply.image.has_value());
    EXPECT_EQ(reply.settled, true);
}

TEST_F(ComputerActingTest, OpensThroughTheHandlerAndAnswersWithItsWordsAndAFreshScreenshot)
{
    const ToolReply reply = run("open_url", R"({"url":"https://example.com"})");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, QStringLiteral("open_url"));
    EXPECT_EQ(opened[0].second, test::object(R"({"url":"https://example.com"})"));
    EXPECT_EQ(reply.code, ToolOutcome::ok);
    EXPECT_EQ(reply.output, QStringLiteral("Opened example.com."));
    EXPECT_TRUE(reply.image.has_value());
    EXPECT_EQ(reply.settled, true);
    EXPECT_TRUE(state()->frame().has_value()) << "the model may now point at it";
    EXPECT_TRUE(seams.input->events.empty());

    // A failure is the handler's own, with no screenshot.
    openReply = ToolReply::refused(ToolOutcome::blocked, QStringLiteral("That app is off limits."));
    EXPECT_EQ(run("open_app", R"({"name":"Terminal"})"), openReply);

    // Shadow mode runs nothing.
    shadow = true;
    const ToolReply shadowed = run("open_url", R"({"url":"https://example.org"})");
    EXPECT_TRUE(shadowed.output.startsWith(QStringLiteral("Shadow mode: nothing was sent. This would ")));
    EXPECT_EQ(opened.size(), 2u);

    // Stopped while the handler ran: its reply is dropped.
    shadow = false;
    openReply = ToolReply::ok(QStringLiteral("Opened."));
    start([this](ComputerConfig& config) {
        config.openHandler = [this](const QString&, const JSONObject&) {
            token->cancel();
            return openReply;
        };
    });
    EXPECT_EQ(run("open_url", R"({"url":"https://example.com"})"), ToolReply::cancelled());
}

} // namespace
} // namespace nemi
