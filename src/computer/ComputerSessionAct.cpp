// The acting and opening roads: a step is mapped onto the desktop, checked
// against the app in front, authorized, shown on the HUD and tapped by the
// cat, sent as synthetic input (or run as the plain tool that opens a link
// or an app), waited on until the screen holds still, and answered with one
// sentence and a fresh screenshot. In shadow mode nothing is sent.

#include "computer/ComputerSession.h"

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

std::optional<ToolReply> ComputerSession::focusLost(const TaskState& state)
{
    if (FocusGuard::verify(state.observed(), deps_.desktop->frontmost()) == FocusGuard::Verdict::unchanged) {
        return std::nullopt;
    }
    return ToolReply::refused(ToolOutcome::focusLost,
        QStringLiteral(
            "The app in front changed since your last screenshot, so nothing was sent. Take a new screenshot first."));
}

ToolReply ComputerSession::act(
    const GuardedAction& guarded, const ToolCall& call, TaskState& state, const std::shared_ptr<CancelToken>& cancel)
{
    const auto* computer = std::get_if<GuardedAction::Computer>(&guarded.value);
    const auto* paste = std::get_if<GuardedAction::PasteText>(&guarded.value);
    if (!computer && !paste) {
        return ToolReply::failed(QStringLiteral("That is not an input action."));
    }
    const std::shared_ptr<CancelToken>& token = cancel;
    const auto map = [&](const ScreenObserver::Layout& now) -> OrReply<std::optional<ResolvedAction>> {
        return computer ? observer_.mapping(computer->action, state, now) : std::nullopt;
    };

    OrReply<std::optional<ResolvedAction>> resolved = map(observer_.currentLayout());
    if (!resolved) {
        return resolved.error();
    }
    if (std::optional<ToolReply> lost = focusLost(state)) {
        return *lost;
    }
    // Keys go to the app in front: it takes the keyboard back from our own
    // windows (the chat bar, a card) before its focused control is judged,
    // and again before the keys are sent.
    const auto keysToFront = [&](const std::optional<AppContext>& front) -> std::optional<ToolReply> {
        if (!isTyping(guarded) || !front) {
            return std::nullopt;
        }
        if (token->isCancelled()) {
            return ToolReply::cancelled();
        }
        if (keyboard_.restore(*front, *token)) {
            return std::nullopt;
        }
        return token->isCancelled() ? ToolReply::cancelled()
                                    : ToolReply::refused(ToolOutcome::focusLost,
                                          QStringLiteral("Another window of this app has the keyboard, so nothing "
                                                         "was typed."));
    };
    if (std::optional<ToolReply> refused = keysToFront(deps_.desktop->frontmost())) {
        return *refused;
    }
    std::optional<GuardDecision> wouldAsk;
    const StepAuthorizer::Authorization verdict = authorizer_.authorize(guarded, *resolved, call, state, *token);
    if (const auto* reply = std::get_if<ToolReply>(&verdict)) {
        return *reply;
    }
    if (const auto* asked = std::get_if<StepAuthorizer::WouldAsk>(&verdict)) {
        wouldAsk = asked->decision;
    }
    const auto* go = std::get_if<StepAuthorizer::Go>(&verdict);
    const JudgedTargets judged = go ? go->judged : JudgedTargets();
    // The user may have taken a while over the card: look again.
    const ScreenObserver::Layout now = observer_.currentLayout();
    resolved = map(now);
    if (!resolved) {
        return resolved.error();
    }
    const std::optional<AppContext> front = deps_.desktop->frontmost();
    if (std::optional<ToolReply> lost = focusLost(state)) {
        return *lost;
    }
    if (std::optional<ToolReply> refused = keysToFront(front)) {
        return *refused;
    }
    if (std::optional<ToolReply> paused = takeover_.check(call, state, *token)) {
        return *paused;
    }
    if (token->isCancelled()) {
        return ToolReply::cancelled();
    }

    std::vector<GlobalPoint> points;
    std::vector<PixelPoint> pixels;
    if (*resolved) {
        for (const MappedPoint& mapped : (*resolved)->points) {
            points.push_back(mapped.point);
        }
        pixels = (*resolved)->action.points();
    }
    const bool shadow = config_.mode() == ComputerMode::shadow;
    windows_.show(actingTitle(guarded, front), AgentHUDState::Phase::acting, state);
    if (!points.empty()) {
        windows_.markPointer(points.front(), shadow ? config_.shadowLinger : config_.pointerLinger);
    }
    const DisplayInfo display = observer_.shotDisplay(state, now.layout);
    if (shadow) {
        return shadowAnswer(guarded, wouldAsk, display, state);
    }
    if (!config_.inputTrusted()) {
        config_.needsRestart(Permission::accessibility);
        return ToolReply::refused(ToolOutcome::needsPermission,
            QStringLiteral("Accessibility is not usable, so no input can be sent. Nemi may need a restart."));
    }
    const OrReply<bool> struck = strike(guarded, points, call, state, token);
    if (!struck) {
        return struck.error();
    }
    // The desktop had time to change under the points: what lies there now
    // is judged again before it is pressed.
    if (*struck && judged.changed(*deps_.ax)) {
        const StepAuthorizer::Authorization again = authorizer_.authorize(guarded, *resolved, call, state, *token);
        if (const auto* reply = std::get_if<ToolReply>(&again)) {
            return *reply;
        }
    }
    const std::optional<LumaFrame> baseline = observer_.thumbnail(display);
    const bool leftWasDown = deps_.held.holds(HeldInput::Item::button(PointerButton::left));

    double began = deps_.clock->now();
    const ActionPerformer::Outcome outcome = send(guarded, points, state, token);
    config_.measure(QStringLiteral("input"), deps_.clock->now() - began);
    // Whatever became of the step, the pointer is where our input left it.
    state.takeover.expected = deps_.input->location();
    switch (outcome.kind) {
    case ActionPerformer::Outcome::Kind::done:
        break;
    case ActionPerformer::Outcome::Kind::cancelled:
        return ToolReply::cancelled();
    case ActionPerformer::Outcome::Kind::refusedTarget:
        return ToolReply::refused(ToolOutcome::blocked,
            QStringLiteral("That is this app's own window or approval card. Do not click it."));
    case ActionPerformer::Outcome::Kind::invalid:
        return ToolReply::refused(ToolOutcome::invalidArgs, outcome.message);
    case ActionPerformer::Outcome::Kind::failed:
        return ToolReply::failed(outcome.message);
    }
    takeover_.holdWatch(guarded, state, false);
    state.noteTyped(guarded);

    // Pointer steps show their effect sooner than typing or scrolling
    // finishes drawing.
    began = deps_.clock->now();
    const ScreenObserver::Settling settled = observer_.settle(
        baseline, display, computer ? SettleConfig::config(computer->action) : SettleConfig{}, *token);
    config_.measure(QStringLiteral("settle"), deps_.clock->now() - began);
    if (settled.cancelled) {
        return ToolReply::cancelled();
    }
    const ScreenObserver::Layout after = observer_.currentLayout();
    const DisplayInfo shown = ScreenObserver::sameDisplay(display, after);
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(shown, after.epoch, state);
    state.takeover.expected = deps_.input->location();
    const bool notHeld = guarded.computerStep<ComputerAction::MouseUp>() && !leftWasDown;
    ToolReply reply = notHeld ? ToolReply::failed(notDown)
                              : ToolReply::ok(ActionDescriber::done(guarded, pixels, settled.status));
    if (!shot) {
        // Input was sent: the model must not take the failure for nothing done.
        reply.output += QStringLiteral(" The screenshot after it failed: ") + shot.error().output
            + QStringLiteral(" Take a screenshot before repeating this step.");
        settled.markOn(reply);
        return reply;
    }
    if (!notHeld && computer && shot->luma) {
        const CellMask own = FrameEncoder::cellsCovering(deps_.screen->ownWindows(shown.display),
            displayPixels(shown), shot->luma->width, shot->luma->height);
        if (state.loop.record(computer->action, *shot->luma, own).isStuck()) {
            reply.output += QStringLiteral(" The same action has met the same screen several times: try something "
                                           "different.");
        }
    }
    reply = std::move(*shot).attachedTo(std::move(reply));
    settled.markOn(reply);
    return reply;
}

OrReply<bool> ComputerSession::strike(const GuardedAction& guarded, const std::vector<GlobalPoint>& points,
    const ToolCall& call, TaskState& state, const std::shared_ptr<CancelToken>& cancel)
{
    const std::optional<StrikeKind> kind = guarded.strikeKind();
    if (!kind || !deps_.cat) {
        return false;
    }
    const GlobalPoint target = points.empty() ? deps_.input->location() : points.front();
    if (onProgress) {
        onProgress(ToolProgress(call.id, ToolProgressState::running, clampedExtension(config_.strikeExtension)));
    }
    const double began = deps_.clock->now();
    const StrikeOutcome outcome = deps_.cat->strike(QPointF(target.x, target.y), *kind, strikeTimeout, cancel);
    // A stop during the walk: nothing may be sent after it.
    if (outcome == StrikeOutcome::cancelled || cancel->isCancelled()) {
        return std::unexpected(ToolReply::cancelled());
    }
    if (deps_.clock->now() - began <= slowStrike) {
        return false;
    }
    if (std::optional<ToolReply> lost = focusLost(state)) {
        return std::unexpected(*lost);
    }
    if (std::optional<ToolReply> paused = takeover_.check(call, state, *cancel)) {
        return std::unexpected(*paused);
    }
    return true;
}

ActionPerformer::Outcome ComputerSession::send(const GuardedAction& guarded, const std::vector<GlobalPoint>& points,
    TaskState& state, const std::shared_ptr<CancelToken>& cancel)
{
    const ActivityScope activity(deps_.activity.get());
    // The overlay's word may have taken a moment: a stop meanwhile sends nothing.
    if (cancel->isCancelled()) {
        return ActionPerformer::Outcome::cancelled();
    }
    const ActionPerformer::Outcome outcome = [&] {
        if (const auto* paste = std::get_if<GuardedAction::PasteText>(&guarded.value)) {
            return performer_.paste(paste->text, cancel);
        }
        const auto& action = std::get<GuardedAction::Computer>(guarded.value).action;
        if (!guarded.computerStep<ComputerAction::MouseDown>() && !guarded.computerStep<ComputerAction::MouseUp>()) {
            takeover_.holdWatch(guarded, state, true);
        }
        return performer_.perform(action, points, cancel, [this](GlobalPoint at) { return authorizer_.mayPress(at); });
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
    const std::optional<QString> name
        = front && !authorizer_.isOwnApp(*front) ? deps_.desktop->appName(*front) : std::nullopt;
    return ActionDescriber::hudTitle(guarded, name);
}

ToolReply ComputerSession::open(const GuardedAction& guarded, const ToolCall& call, TaskState& state, CancelToken& token)
{
    std::optional<GuardDecision> wouldAsk;
    const StepAuthorizer::Authorization verdict = authorizer_.authorize(guarded, std::nullopt, call, state, token);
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
    OrReply<ScreenObserver::Shot> shot = observer_.shoot(ScreenObserver::sameDisplay(display, after), after.epoch, state);
    if (!shot) {
        return opened;
    }
    ToolReply reply = std::move(*shot).attachedTo(std::move(opened));
    settled.markOn(reply);
    return reply;
}

} // namespace nemi
