#include "computer/StepAuthorizer.h"

#include "computer/ComputerLog.h"
#include "computer/ScreenObserver.h"
#include "computer/SessionWindows.h"
#include "computer/TaskState.h"
#include "computer/Waiter.h"
#include "core/computer/ComputerCard.h"
#include "core/policy/AppRules.h"
#include "core/system/CaptureSizing.h"
#include "core/text/UnicodeScalars.h"
#include "core/text/Wording.h"
#include "system/CardImage.h"
#include "tools/ActionLog.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace nemi {

namespace {

// The largest crop a one-off question shows, in points, and the longest
// edge of a whole display on a card, in pixels.
constexpr double cropWidth = 360;
constexpr double cropHeight = 220;
constexpr std::int64_t cardLongEdge = 560;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The steps whose points are pressed: the text under them is read.
bool pressesAtItsPoints(const GuardedAction& guarded)
{
    return guarded.computerStep<ComputerAction::Click>() || guarded.computerStep<ComputerAction::Drag>()
        || guarded.computerStep<ComputerAction::MouseDown>() || guarded.computerStep<ComputerAction::MouseUp>();
}

bool typesIntoFocus(const GuardedAction& guarded)
{
    return std::holds_alternative<GuardedAction::PasteText>(guarded.value)
        || guarded.computerStep<ComputerAction::Type>() || guarded.computerStep<ComputerAction::Key>()
        || guarded.computerStep<ComputerAction::HoldKey>();
}

ToolReply deniedReply()
{
    return ToolReply::refused(ToolOutcome::denied, QStringLiteral("The user said no."));
}

// Input is sent at the step's points: all but a pointer move, which only
// passes over what lies there.
bool sendsInputAtItsPoints(const GuardedAction& guarded)
{
    return !guarded.targets().empty() && !guarded.computerStep<ComputerAction::MouseMove>();
}

const QString namelessWindow = QStringLiteral(
    "The window there belongs to an app Nemi cannot identify, so nothing was sent, and a new screenshot will not "
    "change that. Do this step in an app Nemi can identify, or ask the user to do it.");

} // namespace

StepAuthorizer::StepAuthorizer(const ComputerDependencies& deps, const ComputerConfig& config, ScreenObserver& observer,
    SessionWindows& windows, const std::function<void(const ToolProgress&)>& progress)
    : deps_(deps)
    , config_(config)
    , observer_(observer)
    , windows_(windows)
    , progress_(progress)
    , guard_(config.guardConfig())
{
}

StepAuthorizer::Authorization StepAuthorizer::authorize(const GuardedAction& guarded,
    const std::optional<ResolvedAction>& resolved, const ToolCall& call, TaskState& state, CancelToken& cancel,
    const std::optional<PolicyQuestion>& policy)
{
    Q_ASSERT(config_.maxDecisionRounds >= 0);
    // The step goes ahead on what this round read under its points.
    const auto goOn = [&state](const Facts& facts) {
        state.decidedFront = facts.frontmost;
        std::vector<std::optional<ElementProbe>> elements;
        for (const PointContext& target : facts.input.targets) {
            elements.push_back(target.element);
        }
        return Go{JudgedTargets(facts.points, std::move(elements))};
    };
    std::vector<Approval> approvals;
    // Until a card other than the lease's is answered yes.
    bool policyAsks = policy.has_value();
    for (std::int64_t round = 0; round < config_.maxDecisionRounds; ++round) {
        if (cancel.isCancelled()) {
            return ToolReply::cancelled();
        }
        const auto started = std::chrono::steady_clock::now();
        const Facts facts = gather(guarded, resolved, call, state);
        config_.measure(QStringLiteral("facts"), secondsSince(started));
        // The call's before-row, held until now, names the app the step
        // reaches, as every later row of it does.
        if (deps_.log) {
            const std::optional<AppContext>& reached = reachedApp(facts);
            deps_.log->nameApp(call.id, reached ? reached->bundleID : std::nullopt);
        }
        if (cancel.isCancelled()) {
            return ToolReply::cancelled();
        }
        // No rule can judge input for an app nobody can name, and no card
        // could say which app the person would allow.
        if (sendsInputAtItsPoints(guarded) && std::ranges::any_of(facts.nameless, std::identity())) {
            const GuardDecision refused{.verdict = GuardVerdict::block,
                .tier = RiskTier::t3,
                .reason = GuardReason::frontmostUnknown,
                .refusal = ToolOutcome::blocked};
            logGuarded(CallDecision::blocked, refused, call, facts);
            return ToolReply::refused(ToolOutcome::blocked, namelessWindow);
        }
        if (deps_.ax->takeAPIDisabled()) {
            qCWarning(computerLog)
                << "Nemi can't act on the screen until it restarts: accessibility was just turned on";
            config_.needsRestart(Permission::accessibility);
            return ToolReply::refused(ToolOutcome::needsPermission,
                Wording::forLinux(u"Accessibility was just allowed, but macOS applies it only after Nemi restarts."));
        }
        const GuardDecision judged = config_.judge(guard_, facts.input);
        // The policy asks about the step as a service's tier would.
        const GuardDecision decision = policyAsks ? ActionGuard::raise(judged, policy->tier) : judged;
        switch (decision.verdict) {
        case GuardVerdict::allow:
            return goOn(facts);
        case GuardVerdict::block:
            logGuarded(CallDecision::blocked, decision, call, facts);
            return ToolReply::refused(
                decision.refusal.value_or(ToolOutcome::blocked), decision.modelMessage(guarded).value_or(QString()));
        case GuardVerdict::ask:
            break;
        }
        const Approval approval{decision.reason, decision.commitClass, decision.subject, decision.scope};
        if (std::ranges::find(approvals, approval) != approvals.end()) {
            return goOn(facts);
        }
        const bool lease = decision.scope.kind() == GuardScope::Kind::lease;
        // Shadow mode only reports the guard's own questions: the tool
        // policy's rides on no card of its own, so it waits for this one.
        if (config_.mode() == ComputerMode::shadow && !lease && !policyAsks) {
            return WouldAsk{decision};
        }
        if (lease && config_.startsTasksOnItsOwn()) {
            logGuarded(CallDecision::automatic, decision, call, facts);
        } else {
            const std::optional<QString> policyReason = policyAsks && !lease ? policy->reason : std::nullopt;
            switch (ask(decision, guarded, facts, call, state, cancel, policyReason)) {
            case Answer::approved:
                logGuarded(CallDecision::approve, decision, call, facts);
                policyAsks = policyAsks && lease;
                break;
            case Answer::denied:
                logGuarded(CallDecision::deny, decision, call, facts);
                return deniedReply();
            case Answer::timedOut:
                // The card denied itself; the model hears that nobody answered.
                logGuarded(CallDecision::deny, decision, call, facts);
                return ToolReply::unanswered();
            case Answer::cancelled:
                return ToolReply::cancelled();
            }
        }
        approvals.push_back(approval);
        grant(decision, facts, call, state);
    }
    return ToolReply::refused(
        ToolOutcome::denied, QStringLiteral("Too many approvals were needed for one action, so it was not run."));
}

StepAuthorizer::Facts StepAuthorizer::gather(
    const GuardedAction& guarded, const std::optional<ResolvedAction>& resolved, const ToolCall& call, TaskState& state)
{
    Facts facts;
    facts.frontmost = observer_.frontmostContext();
    const GlobalPoint pointer = deps_.input->location();
    std::size_t mapped = 0;
    for (const PointTarget& target : guarded.targets()) {
        if (!target.isPointer() && resolved && mapped < resolved->points.size()) {
            facts.points.push_back(resolved->points[mapped++].point);
        } else {
            facts.points.push_back(pointer);
        }
    }
    for (SystemDesktop::PointOwner& owner : deps_.desktop->pointOwners(facts.points)) {
        facts.nameless.push_back(owner.window && !owner.app);
        facts.owners.push_back(std::move(owner.app));
    }
    const DisplayLayout layout{deps_.desktop->displays()};
    const bool readsLabels = config_.readsScreenText && pressesAtItsPoints(guarded);

    GuardInput& input = facts.input;
    input.action = guarded;
    input.frontmost = facts.frontmost;
    for (std::size_t i = 0; i < facts.points.size(); ++i) {
        PointContext context;
        context.owner = i < facts.owners.size() ? facts.owners[i] : std::nullopt;
        context.element = deps_.ax->element(facts.points[i]);
        if (const std::optional<DisplayInfo> display = readsLabels ? layout.display(facts.points[i]) : std::nullopt) {
            const ScreenText text = deps_.labels->read(facts.points[i], *display);
            context.ocrText = text.text;
            context.ocrContext = text.context;
        }
        input.targets.push_back(std::move(context));
    }
    if (typesIntoFocus(guarded)) {
        input.focused = deps_.ax->focusedElement();
    }
    if (const auto* open = std::get_if<GuardedAction::OpenApp>(&guarded.value)) {
        input.resolvedBundleID = config_.resolveApp(open->name, open->bundleID);
    }
    input.secureEventInput = deps_.secureInput && deps_.secureInput->active();
    input.serverTier = riskTierNamed(call.risk);
    input.goal = call.intent;
    input.lease = state.lease();

    const std::optional<std::int32_t> focusPID = input.focused ? input.focused->ownerPID : std::nullopt;
    const std::optional<std::int32_t> frontPID = facts.frontmost ? facts.frontmost->pid : std::nullopt;
    if (focusPID && focusPID != frontPID && *focusPID != config_.ownPID) {
        input.focusedOwner = deps_.desktop->app(*focusPID).value_or(AppContext{.pid = focusPID});
    }
    // No focused element at all may still take a typed line break.
    const bool focusIsTextInput = !input.focused || input.focused->isTextInput();
    if (guarded.mayPressFocusedControl(focusIsTextInput)) {
        const auto started = std::chrono::steady_clock::now();
        input.screenText = pageText(state);
        config_.measure(QStringLiteral("page"), secondsSince(started));
    }
    if (guarded.pastesClipboard()) {
        input.clipboard = deps_.pasteboard->clipboardFacts();
    }
    return facts;
}

std::optional<QString> StepAuthorizer::pageText(const TaskState& state)
{
    const DisplayLayout layout{deps_.desktop->displays()};
    if (!config_.readsScreenText || layout.displays.empty()) {
        return std::nullopt;
    }
    const DisplayInfo display = observer_.shotDisplay(state, layout);
    const CaptureSizing::PixelSize size = CaptureSizing::sentSize(
        display.pointsWidth, display.pointsHeight, config_.longEdge);
    const std::expected<QImage, CaptureFailure> image = deps_.screen->capture({display.display,
        std::max<std::int64_t>(size.width, 1), std::max<std::int64_t>(size.height, 1), std::nullopt, true});
    if (!image) {
        return std::nullopt;
    }
    const QString text = deps_.labels->readAll(*image);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return unicodeScalarPrefix(text, LabelReader::maxPageText);
}

void StepAuthorizer::grant(const GuardDecision& decision, const Facts& facts, const ToolCall& call, TaskState& state)
{
    switch (decision.scope.kind()) {
    case GuardScope::Kind::app:
    case GuardScope::Kind::host:
    case GuardScope::Kind::firstClick:
        state.widenLease(decision.scope);
        return;
    case GuardScope::Kind::lease: {
        TaskLease lease(state.task(), bundlesInView(facts), hostsInView(facts), call.intent);
        if (config_.sensitiveReadsRecent()) {
            lease.taint().record(TaintSource::sensitiveFile());
        }
        state.setLease(std::move(lease));
        return;
    }
    case GuardScope::Kind::none:
    case GuardScope::Kind::once:
        return;
    }
}

bool StepAuthorizer::isOwnApp(const AppContext& app) const
{
    if (app.pid && *app.pid == config_.ownPID) {
        return true;
    }
    const QString id = app.bundleID.value_or(QString()).toLower();
    return !id.isEmpty() && (id.startsWith(u"com.nemi.") || guard_.config().ownBundleIDs().contains(id));
}

bool StepAuthorizer::mayPress(GlobalPoint at) const
{
    const std::vector<std::optional<AppContext>> owners = deps_.desktop->owners({at});
    if (owners.empty() || !owners.front()) {
        return true;
    }
    const AppContext& owner = *owners.front();
    if (isOwnApp(owner)) {
        return false;
    }
    const std::optional<AppKind> kind = AppRules::kind(owner.bundleID);
    return !kind || !isBlocked(*kind);
}

QStringList StepAuthorizer::bundlesInView(const Facts& facts) const
{
    std::vector<std::optional<AppContext>> candidates{facts.frontmost};
    candidates.insert(candidates.end(), facts.owners.begin(), facts.owners.end());
    QStringList keys;
    for (const std::optional<AppContext>& candidate : candidates) {
        if (!candidate || isOwnApp(*candidate)) {
            continue;
        }
        const QString key = candidate->leaseKey();
        if (key != u"unknown" && !keys.contains(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

QStringList StepAuthorizer::hostsInView(const Facts& facts) const
{
    QStringList hosts;
    const auto add = [&hosts](const std::optional<QString>& host) {
        if (host) {
            hosts.push_back(*host);
        }
    };
    add(facts.frontmost ? facts.frontmost->urlHost : std::nullopt);
    for (const std::optional<AppContext>& owner : facts.owners) {
        add(owner ? owner->urlHost : std::nullopt);
    }
    for (const PointContext& target : facts.input.targets) {
        add(target.element ? target.element->urlHost : std::nullopt);
    }
    add(facts.input.focused ? facts.input.focused->urlHost : std::nullopt);
    return hosts;
}

QImage StepAuthorizer::cardImage(const GuardDecision& decision, const Facts& facts, const TaskState& state)
{
    const DisplayLayout layout{deps_.desktop->displays()};
    const std::optional<DisplayInfo> around = decision.scope.kind() == GuardScope::Kind::once && !facts.points.empty()
        ? layout.display(facts.points.front())
        : std::nullopt;
    if (around) {
        const DisplayInfo& d = *around;
        const GlobalPoint p = facts.points.front();
        const double w = std::min(d.pointsWidth, cropWidth);
        const double h = std::min(d.pointsHeight, cropHeight);
        const double x0 = std::min(std::max(d.originX, p.x - w / 2), d.originX + d.pointsWidth - w);
        const double y0 = std::min(std::max(d.originY, p.y - h / 2), d.originY + d.pointsHeight - h);
        const double scale = std::clamp(d.scale, 1.0, 2.0);
        const auto pixelWidth = std::max<std::int64_t>(static_cast<std::int64_t>(scale * w), 1);
        const auto pixelHeight = std::max<std::int64_t>(static_cast<std::int64_t>(scale * h), 1);
        const std::expected<QImage, CaptureFailure> crop = deps_.screen->capture(
            {d.display, pixelWidth, pixelHeight, GlobalRect{x0 - d.originX, y0 - d.originY, w, h}, true});
        if (!crop) {
            return {};
        }
        const QPointF mark((p.x - x0) * static_cast<double>(pixelWidth) / std::max(w, 1.0),
            (p.y - y0) * static_cast<double>(pixelHeight) / std::max(h, 1.0));
        return CardImage::marked(*crop, mark).value_or(*crop);
    }
    std::optional<std::int64_t> id;
    if (const std::optional<ScreenMeta> frame = state.frame()) {
        id = frame->display;
    } else {
        const std::optional<AppContext> front = deps_.desktop->frontmost();
        id = deps_.desktop->preferredDisplay(front ? front->pid : std::nullopt, deps_.input->location());
    }
    const std::optional<DisplayInfo> display = id ? layout.display(*id) : std::nullopt;
    if (!display) {
        return {};
    }
    const CaptureSizing::PixelSize size = CaptureSizing::sentSize(
        display->pointsWidth, display->pointsHeight, cardLongEdge);
    const std::expected<QImage, CaptureFailure> whole = deps_.screen->capture({display->display,
        std::max<std::int64_t>(size.width, 1), std::max<std::int64_t>(size.height, 1), std::nullopt, true});
    return whole ? *whole : QImage();
}

const std::optional<AppContext>& StepAuthorizer::reachedApp(const Facts& facts)
{
    // Input at points goes to the window there, whichever app is in front.
    return facts.points.empty() ? facts.frontmost : facts.owners.front();
}

std::optional<QString> StepAuthorizer::cardAppName(const Facts& facts) const
{
    const std::optional<AppContext>& app = reachedApp(facts);
    if (!app || isOwnApp(*app)) {
        return std::nullopt;
    }
    return deps_.desktop->appName(*app);
}

StepAuthorizer::Answer StepAuthorizer::ask(const GuardDecision& decision, const GuardedAction& guarded,
    const Facts& facts, const ToolCall& call, TaskState& state, CancelToken& cancel,
    const std::optional<QString>& policyReason)
{
    // A late call of an ended task shows no window.
    if (state.ended()) {
        return Answer::cancelled;
    }
    ComputerCard::Composition composition{
        .decision = decision,
        .action = guarded,
        .appName = cardAppName(facts),
        .intent = call.intent,
        .policyReason = policyReason,
        .timeout = config_.cardTimeout,
    };
    if (decision.scope.kind() == GuardScope::Kind::app) {
        composition.scopeAppName = deps_.desktop->appName(AppContext{.bundleID = decision.scope.subject()});
    }
    const ComputerCard card = ComputerCard::compose(composition);
    qCDebug(computerLog).noquote() << "call" << call.id << "asks the person on a card:" << rawValue(decision.reason);
    const QImage image = cardImage(decision, facts, state);
    windows_.show(QStringLiteral("Waiting for your OK"), AgentHUDState::Phase::waiting, state);
    if (progress_) {
        progress_(ToolProgress(
            call.id, ToolProgressState::awaitingApproval, std::clamp<std::int64_t>(config_.approvalExtension, 0, 300)));
    }
    // A button or key our input still holds would join the person's click.
    deps_.releaseHeldInput();
    const auto waiter = std::make_shared<Waiter<CardAnswer>>();
    windows_.present(card, image, [waiter](CardAnswer answer) { waiter->offer(answer); });
    const Waiter<CardAnswer>::Result result = waiter->wait(config_.cardTimeout, cancel);
    switch (result.kind) {
    case Waiter<CardAnswer>::Result::Kind::timedOut:
        windows_.dismissCard();
        return Answer::timedOut;
    case Waiter<CardAnswer>::Result::Kind::cancelled:
        windows_.dismissCard();
        return Answer::cancelled;
    case Waiter<CardAnswer>::Result::Kind::value:
        break;
    }
    if (*result.value == CardAnswer::timedOut) {
        return Answer::timedOut;
    }
    // The person's hand answered the card: where it left the pointer is no takeover.
    state.takeover.expected = deps_.input->location();
    return *result.value == CardAnswer::approve ? Answer::approved : Answer::denied;
}

void StepAuthorizer::logGuarded(
    CallDecision decision, const GuardDecision& guarded, const ToolCall& call, const Facts& facts)
{
    qCDebug(computerLog).noquote() << QStringLiteral("call %1 step decided: %2 (the guard's %3, tier %4)")
                                          .arg(call.id, rawValue(decision), rawValue(guarded.reason))
                                          .arg(rawValue(guarded.tier));
    if (!deps_.log) {
        return;
    }
    ActionLogEntry entry;
    entry.id = ActionLog::newRowId();
    entry.time = QDateTime::currentDateTimeUtc();
    entry.decision = rawValue(decision);
    entry.phase = ActionLogPhase::guarded;
    entry.call = call.id;
    const std::optional<AppContext>& app = reachedApp(facts);
    entry.app = app ? app->bundleID : std::nullopt;
    entry.tier = static_cast<std::int64_t>(guarded.tier);
    entry.guardReason = rawValue(guarded.reason);
    deps_.log->append(std::move(entry));
}

} // namespace nemi
