// The acting and opening roads: a step is mapped onto the desktop, checked
// against the app in front, authorized, shown on the HUD and tapped by the
// cat, sent as synthetic input (or run as the plain tool that opens a link
// or an app), waited on until the screen holds still, and answered with one
// sentence and a fresh screenshot. In shadow mode nothing is sent.

#include "computer/ComputerSession.h"

#include "computer/ComputerLog.h"
#include "core/Result.h"
#include "core/computer/ActionDescriber.h"
#include "core/system/FocusGuard.h"
#include "system/FrameEncoder.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// The cat's walk and tap, at most.
constexpr double strikeTimeout = 6.5;
// A strike slower than this leaves time for the desktop to change under it.
constexpr double slowStrike = 0.5;
// The screen's time to hold still after a link or an app opened.
constexpr SettleConfig openingSettle{.maxWait = 3.0};

const QString notDown = QStringLiteral("The left button was not down, so nothing was let go. It is released after a "
                                       "stop or a long wait; press it again to keep dragging.");

bool isTyping(const GuardedAction& guarded)
{
    return std::holds_alternative<GuardedAction::PasteText>(guarded.value)
        || guarded.computerStep<ComputerAction::Type>() || guarded.computerStep<ComputerAction::Key>()
        || guarded.computerStep<ComputerAction::HoldKey>();
}

std::int64_t clampedExtension(std::int64_t seconds)
{
    return std::clamp<std::int64_t>(seconds, 0, 300);
}

// The display's pixels in the desktop's (X has one pixel per point).
QRect displayPixels(const DisplayInfo& display)
{
    return QRect(static_cast<int>(std::lround(display.originX)), static_cast<int>(std::lround(display.originY)),
        static_cast<int>(std::lround(display.pointsWidth)), static_cast<int>(std::lround(display.pointsHeight)));
}

// Tells the overlay the step's input ends, whichever way the sending ends.
class ActivityScope {
public:
    explicit ActivityScope(ComputerActivity* activity) : activity_(activity)
    {
        if (activity_) {
            activity_->begin();
        }
    }
    ~ActivityScope()
    {
        if (activity_) {
            activity_->end();
        }
    }
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

private:
    ComputerActivity* activity_;
};

} // namespace

// One acting step as its stages fill it in: where its points land on the
// desktop, what the rounds judged, the layout and the app in front once
// they are done, the display the answer shows, and what the screen was
// before the input and how it took it.
struct ComputerSession::Acting {
    const GuardedAction& guarded;
    const ToolCall& call;
    TaskState& state;
    const std::shared_ptr<CancelToken>& token;
    const std::optional<PolicyQuestion>& policy;
    const ComputerAction* action = nullptr; // none for a paste
    std::optional<ResolvedAction> resolved;
    std::optional<GuardDecision> wouldAsk;
    JudgedTargets judged;
    ScreenObserver::Layout now;
    std::optional<AppContext> front;
    std::vector<GlobalPoint> points;
    DisplayInfo display;
    std::optional<LumaFrame> baseline;
    bool leftWasDown = false;
    ScreenObserver::Settling settled;
};

ToolReply ComputerSession::act(const GuardedAction& guarded, const ToolCall& call, TaskState& state,
    const std::shared_ptr<CancelToken>& cancel, const std::optional<PolicyQuestion>& policy)
{
    const auto* computer = std::get_if<GuardedAction::Computer>(&guarded.value);
    if (!computer && !std::holds_alternative<GuardedAction::PasteText>(guarded.value)) {
        return ToolReply::failed(QStringLiteral("That is not an input action."));
    }
    Acting step{.guarded = guarded,
        .call = call,
        .state = state,
        .token = cancel,
        .policy = policy,
        .action = computer ? &computer->action : nullptr};
    const OrReply<void> ran = [&]() -> OrReply<void> {
        NEMI_TRY(aim(step));
        NEMI_TRY(judge(step));
        NEMI_TRY(aimAgain(step));
        NEMI_TRY(present(step));
        NEMI_TRY(strike(step));
        NEMI_TRY(send(step));
        NEMI_TRY(settle(step));
        return {};
    }();
    return ran ? answer(step) : ran.error();
}

OrReply<void> ComputerSession::aim(Acting& step)
{
    NEMI_TRY(map(step, observer_.currentLayout()));
    NEMI_TRY(focusHeld(step.state));
    // Keys are judged on the control they will reach: the app in front
    // takes the keyboard back before its focused control is read.
    return keysToFront(step, deps_.desktop->frontmost());
}

OrReply<void> ComputerSession::judge(Acting& step)
{
    const StepAuthorizer::Authorization verdict = authorizer_.authorize(
        step.guarded, step.resolved, step.call, step.state, *step.token, step.policy);
    if (const auto* reply = std::get_if<ToolReply>(&verdict)) {
        return std::unexpected(*reply);
    }
    if (const auto* asked = std::get_if<StepAuthorizer::WouldAsk>(&verdict)) {
        step.wouldAsk = asked->decision;
    }
    if (const auto* go = std::get_if<StepAuthorizer::Go>(&verdict)) {
        step.judged = go->judged;
    }
    return {};
}

OrReply<void> ComputerSession::aimAgain(Acting& step)
{
    // The person may have taken a while over the card: look again.
    step.now = observer_.currentLayout();
    NEMI_TRY(map(step, step.now));
    step.front = deps_.desktop->frontmost();
    NEMI_TRY(focusHeld(step.state));
    NEMI_TRY(keysToFront(step, step.front));
    if (std::optional<ToolReply> paused = takeover_.check(step.call, step.state, *step.token)) {
        return std::unexpected(std::move(*paused));
    }
    if (step.token->isCancelled()) {
        return std::unexpected(ToolReply::cancelled());
    }
    if (step.resolved) {
        for (const MappedPoint& mapped : step.resolved->points) {
            step.points.push_back(mapped.point);
        }
    }
    return {};
}

OrReply<void> ComputerSession::present(Acting& step)
{
    const bool shadow = config_.mode() == ComputerMode::shadow;
    windows_.show(actingTitle(step.guarded, step.front), AgentHUDState::Phase::acting, step.state);
    if (!step.points.empty()) {
        windows_.markPointer(step.points.front(), shadow ? config_.shadowLinger : config_.pointerLinger);
    }
    step.display = observer_.shotDisplay(step.state, step.now.layout);
    if (shadow) {
        return std::unexpected(shadowAnswer(step.guarded, step.wouldAsk, step.display, step.state));
    }
    if (!config_.inputTrusted()) {
        qCWarning(computerLog) << "Nemi can't send input: the desktop takes no synthetic input (XTest) or has "
                                  "accessibility off";
        config_.needsRestart(Permission::accessibility);
        return std::unexpected(ToolReply::refused(ToolOutcome::needsPermission,
            QStringLiteral("Accessibility is not usable, so no input can be sent. Nemi may need a restart.")));
    }
    return {};
}

OrReply<void> ComputerSession::strike(Acting& step)
{
    const std::optional<StrikeKind> kind = step.guarded.strikeKind();
    if (!kind || !deps_.cat) {
        return {};
    }
    const GlobalPoint target = step.points.empty() ? deps_.input->location() : step.points.front();
    if (onProgress) {
        onProgress(ToolProgress(step.call.id, ToolProgressState::running, clampedExtension(config_.strikeExtension)));
    }
    const double began = deps_.clock->now();
    const StrikeOutcome outcome = deps_.cat->strike(QPointF(target.x, target.y), *kind, strikeTimeout, step.token);
    // A stop during the walk: nothing may be sent after it.
    if (outcome == StrikeOutcome::cancelled || step.token->isCancelled()) {
        return std::unexpected(ToolReply::cancelled());
    }
    if (deps_.clock->now() - began <= slowStrike) {
        return {};
    }
    // The walk took long enough for the desktop to change under it.
    NEMI_TRY(focusHeld(step.state));
    if (std::optional<ToolReply> paused = takeover_.check(step.call, step.state, *step.token)) {
        return std::unexpected(std::move(*paused));
    }
    // What lies under the points now is judged again before it is pressed.
    if (step.judged.changed(*deps_.ax)) {
        // The policy's question was answered as the step was first judged.
        const StepAuthorizer::Authorization again = authorizer_.authorize(
            step.guarded, step.resolved, step.call, step.state, *step.token, std::nullopt);
        if (const auto* reply = std::get_if<ToolReply>(&again)) {
            return std::unexpected(*reply);
        }
    }
    return {};
}

OrReply<void> ComputerSession::send(Acting& step)
{
    step.baseline = observer_.thumbnail(step.display);
    step.leftWasDown = deps_.held.holds(HeldInput::Item::button(PointerButton::left));
    const double began = deps_.clock->now();
    const ActionPerformer::Outcome outcome = input(step);
    config_.measure(QStringLiteral("input"), deps_.clock->now() - began);
    // Whatever became of the step, the pointer is where our input left it.
    step.state.takeover.expected = deps_.input->location();
    switch (outcome.kind) {
    case ActionPerformer::Outcome::Kind::done:
        break;
    case ActionPerformer::Outcome::Kind::cancelled:
        return std::unexpected(ToolReply::cancelled());
    case ActionPerformer::Outcome::Kind::refusedTarget:
        return std::unexpected(ToolReply::refused(
            ToolOutcome::blocked, QStringLiteral("That is this app's own window or approval card. Do not click it.")));
    case ActionPerformer::Outcome::Kind::invalid:
        return std::unexpected(ToolReply::refused(ToolOutcome::invalidArgs, outcome.message));
    case ActionPerformer::Outcome::Kind::failed:
        return std::unexpected(ToolReply::failed(outcome.message));
    }
    takeover_.holdWatch(step.guarded, step.state, false);
    step.state.noteTyped(step.guarded);
    return {};
}

OrReply<void> ComputerSession::settle(Acting& step)
{
    // Pointer steps show their effect sooner than typing or scrolling
    // finishes drawing.
    const SettleConfig config = step.action ? SettleConfig::config(*step.action) : SettleConfig{};
    const double began = deps_.clock->now();
    step.settled = observer_.settle(step.baseline, step.display, config, *step.token);
    config_.measure(QStringLiteral("settle"), deps_.clock->now() - began);
    if (step.settled.cancelled) {
        return std::unexpected(ToolReply::cancelled());
    }
    return {};
}

ToolReply ComputerSession::answer(Acting& step)
{
    const ScreenObserver::Layout after = observer_.currentLayout();
    const DisplayInfo shown = ScreenObserver::sameDisplay(step.display, after);
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(shown, after.epoch, step.state);
    step.state.takeover.expected = deps_.input->location();
    const bool notHeld = step.guarded.computerStep<ComputerAction::MouseUp>() && !step.leftWasDown;
    const std::vector<PixelPoint> pixels = step.resolved ? step.resolved->action.points() : std::vector<PixelPoint>();
    ToolReply reply = notHeld ? ToolReply::failed(notDown)
                              : ToolReply::ok(ActionDescriber::done(step.guarded, pixels, step.settled.status));
    if (!shot) {
        // Input was sent: the model must not take the failure for nothing done.
        reply.output += QStringLiteral(" The screenshot after it failed: ") + shot.error().output
            + QStringLiteral(" Take a screenshot before repeating this step.");
        step.settled.markOn(reply);
        return reply;
    }
    if (!notHeld && step.action && shot->luma) {
        const CellMask own = FrameEncoder::cellsCovering(deps_.screen->ownWindows(shown.display),
            displayPixels(shown), shot->luma->width, shot->luma->height);
        if (step.state.loop.record(*step.action, *shot->luma, own).isStuck()) {
            reply.output += QStringLiteral(" The same action has met the same screen several times: try something "
                                           "different.");
        }
    }
    reply = std::move(*shot).attachedTo(std::move(reply));
    step.settled.markOn(reply);
    return reply;
}

OrReply<void> ComputerSession::map(Acting& step, const ScreenObserver::Layout& now)
{
    if (!step.action) {
        return {};
    }
    OrReply<std::optional<ResolvedAction>> resolved = observer_.mapping(*step.action, step.state, now);
    NEMI_TRY(resolved);
    step.resolved = std::move(*resolved);
    return {};
}

OrReply<void> ComputerSession::focusHeld(const TaskState& state)
{
    if (FocusGuard::verify(state.observed(), deps_.desktop->frontmost()) == FocusGuard::Verdict::unchanged) {
        return {};
    }
    return std::unexpected(ToolReply::refused(ToolOutcome::focusLost,
        QStringLiteral(
            "The app in front changed since your last screenshot, so nothing was sent. Take a new screenshot first.")));
}

OrReply<void> ComputerSession::keysToFront(const Acting& step, const std::optional<AppContext>& front)
{
    if (!isTyping(step.guarded) || !front) {
        return {};
    }
    if (step.token->isCancelled()) {
        return std::unexpected(ToolReply::cancelled());
    }
    if (keyboard_.restore(*front, *step.token)) {
        return {};
    }
    return std::unexpected(step.token->isCancelled()
            ? ToolReply::cancelled()
            : ToolReply::refused(ToolOutcome::focusLost,
                QStringLiteral("Another window of this app has the keyboard, so nothing was typed.")));
}

ActionPerformer::Outcome ComputerSession::input(const Acting& step)
{
    const ActivityScope activity(deps_.activity.get());
    // The overlay's word may have taken a moment: a stop meanwhile sends nothing.
    if (step.token->isCancelled()) {
        return ActionPerformer::Outcome::cancelled();
    }
    const ActionPerformer::Outcome outcome = [&] {
        if (const auto* paste = std::get_if<GuardedAction::PasteText>(&step.guarded.value)) {
            return performer_.paste(paste->text, step.token);
        }
        if (!step.guarded.computerStep<ComputerAction::MouseDown>()
            && !step.guarded.computerStep<ComputerAction::MouseUp>()) {
            takeover_.holdWatch(step.guarded, step.state, true);
        }
        return performer_.perform(
            *step.action, step.points, step.token, [this](GlobalPoint at) { return authorizer_.mayPress(at); });
    }();
    // Keys lent for characters the layout lacks go back with the step that
    // typed them (those still held stay), not only at the task's end.
    deps_.input->stepEnded();
    return outcome;
}

ToolReply ComputerSession::shadowAnswer(const GuardedAction& guarded, const std::optional<GuardDecision>& wouldAsk,
    const DisplayInfo& display, TaskState& state)
{
    QString text = QStringLiteral("Shadow mode: nothing was sent. This would ")
        + ActionDescriber::phrase(guarded, std::nullopt) + u'.';
    if (wouldAsk) {
        text += QStringLiteral(" It would ask first (") + rawValue(wouldAsk->reason) + QStringLiteral(").");
    }
    const ScreenObserver::Layout now = observer_.currentLayout();
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(ScreenObserver::sameDisplay(display, now), now.epoch, state);
    if (!shot) {
        return shot.error();
    }
    ToolReply reply = std::move(*shot).attachedTo(ToolReply::ok(text));
    reply.settled = true;
    reply.changed = false;
    return reply;
}

QString ComputerSession::actingTitle(const GuardedAction& guarded, const std::optional<AppContext>& front) const
{
    const std::optional<QString> name = front && !authorizer_.isOwnApp(*front) ? deps_.desktop->appName(*front)
                                                                               : std::nullopt;
    return ActionDescriber::hudTitle(guarded, name);
}

ToolReply ComputerSession::open(const GuardedAction& guarded, const ToolCall& call, TaskState& state,
    CancelToken& token, const std::optional<PolicyQuestion>& policy)
{
    std::optional<GuardDecision> wouldAsk;
    const StepAuthorizer::Authorization verdict
        = authorizer_.authorize(guarded, std::nullopt, call, state, token, policy);
    if (const auto* reply = std::get_if<ToolReply>(&verdict)) {
        return *reply;
    }
    if (const auto* asked = std::get_if<StepAuthorizer::WouldAsk>(&verdict)) {
        wouldAsk = asked->decision;
    }
    const ScreenObserver::Layout now = observer_.currentLayout();
    windows_.show(actingTitle(guarded, observer_.frontmostContext()), AgentHUDState::Phase::acting, state);
    const DisplayInfo display = observer_.shotDisplay(state, now.layout);
    if (config_.mode() == ComputerMode::shadow) {
        return shadowAnswer(guarded, wouldAsk, display, state);
    }
    if (token.isCancelled()) {
        return ToolReply::cancelled();
    }
    const std::optional<LumaFrame> baseline = observer_.thumbnail(display);
    ToolReply opened = config_.openHandler(call.tool, call.args);
    if (token.isCancelled()) {
        return ToolReply::cancelled();
    }
    if (opened.code != ToolOutcome::ok) {
        return opened;
    }
    const ScreenObserver::Settling settled = observer_.settle(baseline, display, openingSettle, token);
    if (settled.cancelled) {
        return ToolReply::cancelled();
    }
    const ScreenObserver::Layout after = observer_.currentLayout();
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(
        ScreenObserver::sameDisplay(display, after), after.epoch, state);
    if (!shot) {
        return opened;
    }
    ToolReply reply = std::move(*shot).attachedTo(std::move(opened));
    settled.markOn(reply);
    return reply;
}

} // namespace nemi
