// The authorization rounds over fake seams, the guard's verdicts scripted
// where a case needs more than the real guard gives: one card per question,
// the lease a yes grants, what is logged, the card's time-out and a cancel,
// the facts a round gathers, and the picture a card shows.

#include "computer/ComputerSession.h"

#include "support/computer/FakeSeams.h"
#include "support/platform/LogCapture.h"
#include "support/protocol/JsonText.h"
#include "tools/ActionLog.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace nemi {
namespace {

using Authorization = StepAuthorizer::Authorization;

constexpr std::int32_t mailPID = 77;

class HeldKeyboard final : public SecureInput {
public:
    bool active() override { return true; }
};

GuardedAction guardedOf(const char* tool, const char* args)
{
    return *GuardedAction::parse(QString::fromUtf8(tool), test::object(args));
}

const GuardedAction screenshot = guardedOf("computer", R"({"action":"screenshot"})");

GuardDecision asking(GuardScope scope, GuardReason reason, std::optional<QString> subject = std::nullopt)
{
    return GuardDecision{GuardVerdict::ask, RiskTier::t2, std::move(scope), reason, std::nullopt, std::move(subject)};
}

const GuardDecision allowing{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};
const ToolReply saidNo = ToolReply::refused(ToolOutcome::denied, QStringLiteral("The user said no."));
const ToolReply tooMany = ToolReply::refused(
    ToolOutcome::denied, QStringLiteral("Too many approvals were needed for one action, so it was not run."));

bool goes(const Authorization& verdict)
{
    return std::holds_alternative<StepAuthorizer::Go>(verdict);
}

class ComputerAuthorizationTest : public ::testing::Test {
protected:
    ComputerAuthorizationTest()
    {
        seams.inspection->displayList = {DisplayInfo{1, 1440, 900, 2, 0, 0, true}};
        seams.inspection->front = mailPID;
        seams.inspection->ids[mailPID] = QStringLiteral("org.gnome.Evolution");
        seams.inspection->namesByPID[mailPID] = QStringLiteral("Mail");
        seams.input->pointer = {700, 400};
        call.id = QStringLiteral("call-1");
        call.tool = QStringLiteral("computer");
        call.task = QStringLiteral("A");
        call.risk = QStringLiteral("t0");
        call.intent = QStringLiteral("Reply to Ana");
    }

    // The session over the seams; the verdicts come in the script's order,
    // the real guard judging once it runs out.
    void start(const std::function<void(ComputerConfig&)>& tune = {})
    {
        ComputerConfig config;
        config.cardTimeout = 10;
        config.judge = [this](const ActionGuard& guard, const GuardInput& input) {
            judged.push_back(input);
            if (script.empty()) {
                return guard.evaluate(input);
            }
            const GuardDecision next = script.front();
            script.erase(script.begin());
            return next;
        };
        config.measure = [this](const QString& stage, double) { measured.push_back(stage); };
        config.needsRestart = [this](Permission permission) { restarts.push_back(permission); };
        if (tune) {
            tune(config);
        }
        // The call's row, as the tool host writes it before a call runs,
        // naming the app in front: the rounds' rows give it their decision
        // and the app the step reaches.
        log.clear();
        log.append(ActionLogEntry{.id = ActionLog::newRowId(),
            .time = QDateTime::currentDateTimeUtc(),
            .tool = call.tool,
            .phase = ActionLogPhase::before,
            .call = call.id,
            .app = QStringLiteral("org.gnome.evolution")});
        ComputerDependencies deps = seams.deps();
        deps.log = &log;
        deps.secureInput = secureInput;
        session = std::make_shared<ComputerSession>(std::move(deps), std::move(config));
        session->onProgress = [this](const ToolProgress& progress) { progressed.push_back(progress); };
        state = session->taskState(call);
    }

    // Runs the rounds as the executor does while this thread plays the GUI
    // thread, answering each card in turn with the next of `answers`; a
    // card beyond them is left up.
    Authorization authorize(const GuardedAction& guarded, std::vector<CardAnswer> answers = {},
        const std::optional<ResolvedAction>& resolved = std::nullopt)
    {
        auto verdict = std::async(
            std::launch::async, [&] { return session->authorizer().authorize(guarded, resolved, call, *state, *cancel, policy); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (verdict.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready
            && std::chrono::steady_clock::now() < deadline) {
            seams.runMain();
            if (seams.cards->pending && !answers.empty()) {
                // What the HUD and the service were told before the card showed.
                hudAtCards.push_back(seams.hud->shown.empty() ? QString() : seams.hud->shown.back().title);
                progressAtCards.push_back(progressed.size());
                seams.cards->answer(answers.front());
                answers.erase(answers.begin());
            }
            if (cancelOnCard && seams.cards->pending) {
                cancel->cancel();
            }
        }
        seams.runMain();
        return verdict.get();
    }

    // The decision the rounds gave the call's row, if any.
    std::vector<QString> decisionsLogged() const
    {
        std::vector<QString> decisions;
        for (const ActionLogEntry& row : log.rows()) {
            if (!row.decision.isEmpty()) {
                decisions.push_back(row.decision);
            }
        }
        return decisions;
    }

    test::FakeSeams seams;
    ActionLog log{std::nullopt, ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    std::shared_ptr<SecureInput> secureInput;
    ToolCall call;
    std::vector<GuardDecision> script;
    std::vector<GuardInput> judged;
    std::vector<QString> measured;
    std::vector<Permission> restarts;
    std::vector<ToolProgress> progressed;
    std::vector<QString> hudAtCards;
    std::vector<std::size_t> progressAtCards;
    bool cancelOnCard = false;
    // The tool host's policy question about the call, if any.
    std::optional<PolicyQuestion> policy;
    std::shared_ptr<CancelToken> cancel = std::make_shared<CancelToken>();
    std::shared_ptr<ComputerSession> session;
    std::shared_ptr<TaskState> state;
};

TEST_F(ComputerAuthorizationTest, AnApprovedLeaseQuestionGrantsTheLeaseAndTheStepGoes)
{
    start();
    const Authorization verdict = authorize(screenshot, {CardAnswer::approve});

    EXPECT_TRUE(goes(verdict));
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    const ComputerCard& card = seams.cards->presented.front().first;
    EXPECT_EQ(card.kind, ComputerCard::Kind::lease);
    EXPECT_EQ(card.title, QStringLiteral("Nemi wants to use Mail"));
    EXPECT_EQ(card.request, QStringLiteral("Reply to Ana"));
    EXPECT_EQ(card.timeout, 10);
    EXPECT_EQ(seams.cards->presented.front().second.size(), QSize(560, 350)) << "the whole display, 560 px wide";

    EXPECT_EQ(hudAtCards, std::vector{QStringLiteral("Waiting for your OK")});
    EXPECT_EQ(seams.hud->shown.front().phase, AgentHUDState::Phase::waiting);
    EXPECT_EQ(progressAtCards, std::vector<std::size_t>{1});
    EXPECT_EQ(progressed, std::vector{ToolProgress(QStringLiteral("call-1"), ToolProgressState::awaitingApproval, 90)});

    ASSERT_EQ(log.rows().size(), 1u);
    const ActionLogEntry row = log.rows().front();
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("approve")});
    EXPECT_EQ(row.decision, QStringLiteral("approve"));
    EXPECT_EQ(row.call, QStringLiteral("call-1"));
    EXPECT_EQ(row.tier, 1);
    EXPECT_EQ(row.guardReason, QStringLiteral("no_lease"));

    ASSERT_TRUE(state->lease());
    EXPECT_EQ(state->lease()->bundles(), QSet<QString>{QStringLiteral("org.gnome.evolution")});
    EXPECT_EQ(state->decidedFront->pid, mailPID);
    EXPECT_EQ(state->takeover.expected, (GlobalPoint{700, 400})) << "the pointer where the user answered";
    EXPECT_EQ(measured, (std::vector{QStringLiteral("facts"), QStringLiteral("facts")}));
}

TEST_F(ComputerAuthorizationTest, AsksEachQuestionOnceInACallAndGivesUpAfterItsRounds)
{
    const GuardDecision send = asking(GuardScope::once(), GuardReason::commitVerb, QStringLiteral("Send"));
    const struct {
        const char* what;
        std::vector<GuardDecision> script;
        std::int64_t rounds;
        Authorization verdict;
        std::size_t cards;
        std::size_t judged;
    } cases[] = {
        {"the same question again", {send, send}, 4, StepAuthorizer::Go{}, 1, 2},
        {"four different questions",
            {send, asking(GuardScope::once(), GuardReason::download), asking(GuardScope::host(QStringLiteral("a.com")),
                                                                        GuardReason::newHost, QStringLiteral("a.com")),
                asking(GuardScope::firstClick(QStringLiteral("x")), GuardReason::firstUnlabelledClick)},
            4, tooMany, 4, 4},
        {"no rounds", {send}, 0, tooMany, 0, 0},
    };
    for (const auto& c : cases) {
        seams.cards->presented.clear();
        judged.clear();
        script = c.script;
        start([&](ComputerConfig& config) { config.maxDecisionRounds = c.rounds; });
        const Authorization verdict = authorize(screenshot, std::vector(4, CardAnswer::approve));
        EXPECT_EQ(verdict, c.verdict) << c.what;
        EXPECT_EQ(seams.cards->presented.size(), c.cards) << c.what;
        EXPECT_EQ(judged.size(), c.judged) << c.what;
    }
}

TEST_F(ComputerAuthorizationTest, ShadowModeReportsTheGuardsQuestionButAsksForTheLeaseAndThePolicysQuestion)
{
    const auto shadow = [](ComputerConfig& config) { config.mode = [] { return ComputerMode::shadow; }; };
    const GuardDecision send = asking(GuardScope::once(), GuardReason::commitVerb, QStringLiteral("Send"));
    script = {send};
    start(shadow);
    const Authorization verdict = authorize(screenshot);
    ASSERT_TRUE(std::holds_alternative<StepAuthorizer::WouldAsk>(verdict));
    EXPECT_EQ(std::get<StepAuthorizer::WouldAsk>(verdict).decision, send);
    EXPECT_TRUE(seams.cards->presented.empty());
    EXPECT_TRUE(decisionsLogged().empty());

    // The real guard's lease question: a card, even in shadow mode.
    start(shadow);
    EXPECT_TRUE(goes(authorize(screenshot, {CardAnswer::approve})));
    EXPECT_EQ(seams.cards->presented.size(), 1u);

    // The tool policy's question (a screenshot the service rated t2) has no
    // card of its own: it waits for the step's card as in supervised mode,
    // and the person's answer decides.
    const QString rated = QStringLiteral("The assistant rated this step as needing a yes.");
    for (const auto& [answer, answered] : {std::pair(CardAnswer::approve, Authorization(StepAuthorizer::Go{})),
             std::pair(CardAnswer::deny, Authorization(saidNo))}) {
        SCOPED_TRACE(answer == CardAnswer::approve ? "approved" : "denied");
        seams.cards->presented.clear();
        policy = PolicyQuestion{RiskTier::t2, rated};
        script = {allowing, allowing};
        start(shadow);
        EXPECT_EQ(authorize(screenshot, {answer}), answered);
        ASSERT_EQ(seams.cards->presented.size(), 1u);
        EXPECT_EQ(seams.cards->presented.front().first.reason, rated);
    }
}

TEST_F(ComputerAuthorizationTest, ATaskThatStartsOnItsOwnTakesItsLeaseWithoutACard)
{
    start([](ComputerConfig& config) { config.startsTasksOnItsOwn = [] { return true; }; });
    EXPECT_TRUE(goes(authorize(screenshot)));
    EXPECT_TRUE(seams.cards->presented.empty());
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("auto")});
    EXPECT_TRUE(state->lease());
}

TEST_F(ComputerAuthorizationTest, ABlockAndADenialAnswerTheModelAndAreLogged)
{
    GuardDecision blocked{GuardVerdict::block, RiskTier::t3, GuardScope::none(), GuardReason::passwordManager};
    script = {blocked};
    start();
    EXPECT_EQ(authorize(screenshot), Authorization(ToolReply::refused(ToolOutcome::blocked,
                                         QStringLiteral("Password managers and the keyring are off limits. Tell the "
                                                        "user what you need instead of using one."))));
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("blocked")});

    blocked.refusal = ToolOutcome::secureField;
    script = {blocked};
    EXPECT_EQ(std::get<ToolReply>(authorize(screenshot)).code, ToolOutcome::secureField);

    start();
    EXPECT_EQ(authorize(screenshot, {CardAnswer::deny}), Authorization(saidNo));
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("deny")});
    EXPECT_FALSE(state->lease());
}

// Nobody answered: the service hears that the card timed out, not that
// the person said no, whether the rounds' wait or the card's own timer ran
// out first.
TEST_F(ComputerAuthorizationTest, ACardLeftUnansweredTimesOutAndACancelledOneAnswersNothing)
{
    start([](ComputerConfig& config) { config.cardTimeout = 0.2; });
    EXPECT_EQ(authorize(screenshot), Authorization(ToolReply::unanswered()));
    EXPECT_EQ(ToolReply::unanswered().code, ToolOutcome::timeout);
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("deny")});
    EXPECT_EQ(seams.cards->dismissals, 1);
    EXPECT_FALSE(seams.cards->pending) << "a late click answers nothing";

    start();
    EXPECT_EQ(authorize(screenshot, {CardAnswer::timedOut}), Authorization(ToolReply::unanswered()));
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("deny")});
    EXPECT_FALSE(state->lease());

    start();
    cancelOnCard = true;
    EXPECT_EQ(authorize(screenshot), Authorization(ToolReply::cancelled()));
    EXPECT_TRUE(decisionsLogged().empty());
    EXPECT_EQ(seams.cards->dismissals, 2);
}

TEST_F(ComputerAuthorizationTest, AnEndedTaskShowsNoCardAndHeldInputGoesBeforeOne)
{
    start();
    state->finish();
    EXPECT_EQ(authorize(screenshot), Authorization(ToolReply::cancelled()));
    EXPECT_TRUE(seams.cards->presented.empty());
    EXPECT_TRUE(decisionsLogged().empty());

    start();
    seams.held.pressed(HeldInput::Item::button(PointerButton::left));
    EXPECT_TRUE(goes(authorize(screenshot, {CardAnswer::approve})));
    const auto& events = seams.input->events;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, test::RecordingInputSynth::Event::Kind::button);
    EXPECT_FALSE(events.front().down) << "the held button went up before the card";
}

TEST_F(ComputerAuthorizationTest, AccessibilityTurnedOffMeansARestart)
{
    seams.accessibility->disabled = true;
    start();
    const Authorization verdict
        = authorize(guardedOf("computer", R"({"action":"left_click","coordinate":[10,10]})"), {CardAnswer::approve});
    EXPECT_EQ(verdict,
        Authorization(ToolReply::refused(ToolOutcome::needsPermission,
            QStringLiteral("Accessibility was just allowed, but it applies only after Nemi restarts."))));
    EXPECT_EQ(restarts, std::vector{Permission::accessibility});
    EXPECT_TRUE(seams.cards->presented.empty());
}

TEST_F(ComputerAuthorizationTest, GathersTheKeyboardsStateTheClipboardAndThePagesText)
{
    secureInput = std::make_shared<HeldKeyboard>();
    seams.recognizer->lines = {{QStringLiteral("Compose a reply"), Rect{0, 0, 1, 0.1}}};
    const struct {
        const char* what;
        GuardedAction action;
        bool clipboard;
        bool pageText;
    } cases[] = {
        {"a paste chord", guardedOf("computer", R"({"action":"key","text":"ctrl+v"})"), true, false},
        {"a chord that does not parse", guardedOf("computer", R"({"action":"key","text":"ctrl+nosuchkey"})"), false,
            false},
        {"a line break with nothing focused", guardedOf("computer", R"({"action":"type","text":"hi\n"})"), false, true},
        {"a screenshot", screenshot, false, false},
    };
    for (const auto& c : cases) {
        judged.clear();
        script = {allowing};
        start();
        EXPECT_TRUE(goes(authorize(c.action))) << c.what;
        ASSERT_EQ(judged.size(), 1u) << c.what;
        const GuardInput& input = judged.front();
        EXPECT_TRUE(input.secureEventInput) << c.what << ": another client holds the keyboard";
        EXPECT_EQ(input.clipboard.has_value(), c.clipboard) << c.what;
        EXPECT_EQ(input.screenText == QStringLiteral("Compose a reply"), c.pageText) << c.what;
        EXPECT_EQ(input.serverTier, RiskTier::t0) << c.what;
        EXPECT_EQ(input.goal, QStringLiteral("Reply to Ana")) << c.what;
    }
}

TEST_F(ComputerAuthorizationTest, AOneOffCardShowsAMarkedCropKeptOnItsDisplay)
{
    script = {asking(GuardScope::once(), GuardReason::commitVerb), allowing};
    start();
    // Near the top-right corner: the crop stays on the display.
    const GuardedAction click = guardedOf("computer", R"({"action":"left_click","coordinate":[10,10]})");
    const ResolvedAction resolved{
        ComputerAction{ComputerAction::Click{}}, {MappedPoint{PixelPoint{10, 10}, GlobalPoint{1430, 10}, 1}}, {}};
    EXPECT_TRUE(goes(authorize(click, {CardAnswer::approve}, resolved)));

    // Beside the text read around the point, the card's crop.
    const CaptureRequest crop{1, 720, 440, GlobalRect{1080, 0, 360, 220}, true};
    EXPECT_EQ(std::ranges::count(seams.screen->requests, crop), 1);
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    const QImage shown = seams.cards->presented.front().second;
    ASSERT_EQ(shown.size(), QSize(720, 440));
    EXPECT_NE(shown.pixelColor(700, 20), QColor(Qt::white)) << "the mark on the point";
    EXPECT_EQ(shown.pixelColor(100, 300), QColor(Qt::white));
    EXPECT_EQ(seams.cards->presented.front().first.kind, ComputerCard::Kind::commit);
}

// The tool host's policy asked about the step too: the step's first card
// other than the task's lease carries the policy's sentence, and one yes
// answers both; a step the guard lets go still has one card for the
// policy's question.
TEST_F(ComputerAuthorizationTest, ThePolicysQuestionRidesOnTheStepsFirstCardAndOneYesAnswersBoth)
{
    const GuardedAction link = guardedOf("open_url", R"({"url":"http://127.0.0.1:8000/a"})");
    const GuardDecision unusual = asking(GuardScope::once(), GuardReason::suspiciousURL, QStringLiteral("127.0.0.1"));
    const GuardDecision noLease = asking(GuardScope::lease(), GuardReason::noLease);
    const QString hides = QStringLiteral("That link hides where it goes.");
    const struct {
        const char* what;
        std::vector<GuardDecision> script;
        std::vector<CardAnswer> answers;
        Authorization verdict;
        std::vector<std::optional<QString>> reasons; // of the cards shown, in turn
        std::vector<QString> decisions; // the call's row's last word
    } cases[] = {
        {"the guard asks too", {unusual, unusual}, {CardAnswer::approve}, StepAuthorizer::Go{},
            {QStringLiteral("This link looks unusual. That link hides where it goes.")}, {QStringLiteral("approve")}},
        {"only the policy asks", {allowing, allowing}, {CardAnswer::approve}, StepAuthorizer::Go{}, {hides},
            {QStringLiteral("approve")}},
        {"the task's lease first", {noLease, allowing, allowing}, {CardAnswer::approve, CardAnswer::approve},
            StepAuthorizer::Go{}, {std::nullopt, hides}, {QStringLiteral("approve")}},
        {"said no", {unusual}, {CardAnswer::deny}, saidNo,
            {QStringLiteral("This link looks unusual. That link hides where it goes.")}, {QStringLiteral("deny")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seams.cards->presented.clear();
        policy = PolicyQuestion{RiskTier::t2, hides};
        script = c.script;
        start();
        EXPECT_EQ(authorize(link, c.answers), c.verdict);
        std::vector<std::optional<QString>> reasons;
        for (const auto& [card, picture] : seams.cards->presented) {
            reasons.push_back(card.reason);
        }
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(decisionsLogged(), c.decisions);
    }
}

// Input at a point goes to the window there, whichever app is in front: the
// card names that window's app. A window whose app the desktop cannot tell
// gets no input and no card: the step is refused with a sentence that says
// what the model can do instead; a pointer only passing over it is judged
// as any other move.
TEST_F(ComputerAuthorizationTest, ACardNamesTheAppWhoseWindowTheStepReachesAndAWindowOfNoKnownAppIsRefused)
{
    constexpr std::int32_t xeditPID = 88;
    seams.inspection->ids[xeditPID] = QStringLiteral("xedit");
    seams.inspection->namesByPID[xeditPID] = QStringLiteral("Xedit");
    seams.inspection->windowList = {
        {1, xeditPID, QStringLiteral("Xedit"), GlobalRect{100, 100, 200, 200}, 1, 0, QStringLiteral("xedit")},
        {2, std::nullopt, std::nullopt, GlobalRect{400, 100, 200, 200}, 1, 0, std::nullopt},
        {3, mailPID, QStringLiteral("Evolution"), GlobalRect{0, 0, 1440, 900}, 1, 0,
            QStringLiteral("org.gnome.evolution")},
    };
    // A step at a point, its pixels the desktop's.
    const auto at = [](const char* action, std::int64_t x, std::int64_t y) {
        const QByteArray args
            = QStringLiteral(R"({"action":"%1","coordinate":[%2,%3]})").arg(QLatin1String(action)).arg(x).arg(y).toUtf8();
        const GuardedAction guarded = guardedOf("computer", args.constData());
        const ResolvedAction resolved{std::get<GuardedAction::Computer>(guarded.value).action,
            {MappedPoint{PixelPoint{x, y}, GlobalPoint{static_cast<double>(x), static_cast<double>(y)}, 1}}, {}};
        return std::pair{guarded, resolved};
    };

    script = {asking(GuardScope::once(), GuardReason::commitVerb), allowing};
    start();
    const auto [editorClick, onEditor] = at("left_click", 200, 200);
    EXPECT_TRUE(goes(authorize(editorClick, {CardAnswer::approve}, onEditor)));
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    EXPECT_EQ(seams.cards->presented.front().first.detail, QStringLiteral("In Xedit.")) << "not Mail, in front";
    EXPECT_EQ(log.rows().front().app, QStringLiteral("xedit")) << "the call's row names it too";

    const auto [namelessClick, onNameless] = at("left_click", 500, 200);
    start();
    script = {allowing};
    EXPECT_EQ(authorize(namelessClick, {CardAnswer::approve}, onNameless),
        Authorization(ToolReply::refused(ToolOutcome::blocked,
            QStringLiteral("The window there belongs to an app Nemi cannot identify, so nothing was sent, and a new "
                           "screenshot will not change that. Do this step in an app Nemi can identify, or ask the "
                           "user to do it."))));
    EXPECT_EQ(seams.cards->presented.size(), 1u) << "no card for it";
    EXPECT_EQ(decisionsLogged(), std::vector{QStringLiteral("blocked")});
    EXPECT_EQ(log.rows().front().app, std::nullopt) << "no app anyone can name";

    const auto [namelessMove, overNameless] = at("mouse_move", 500, 200);
    script = {allowing};
    EXPECT_TRUE(goes(authorize(namelessMove, {}, overNameless)));
}

TEST_F(ComputerAuthorizationTest, TheLogSaysWhyAStepWasRefusedAndNeverWhatItWouldType)
{
    const GuardedAction typing = guardedOf("computer", R"({"action":"type","text":"hunter2 is the password"})");
    start();
    const test::LogCapture logged{"nemi.computer"};
    script = {GuardDecision{GuardVerdict::block, RiskTier::t3, GuardScope::none(), GuardReason::passwordManager}};
    EXPECT_TRUE(std::holds_alternative<ToolReply>(authorize(typing)));
    script = {asking(GuardScope::once(), GuardReason::commitVerb, QStringLiteral("Send"))};
    EXPECT_EQ(authorize(typing, {CardAnswer::deny}), Authorization(saidNo));
    EXPECT_EQ(logged.lines("nemi.computer"),
        (std::vector<QString>{
            QStringLiteral("call call-1 step decided: blocked (the guard's password_manager, tier 3)"),
            QStringLiteral("call call-1 asks the person on a card: commit_verb"),
            QStringLiteral("call call-1 step decided: deny (the guard's commit_verb, tier 2)"),
        }));
}

} // namespace
} // namespace nemi
