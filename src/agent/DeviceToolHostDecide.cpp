// How each call is judged before it runs: a fixed walk of checks (cancelled
// task, deadline, the arguments, computer use, the permission gate, another
// task's computer call, paths outside the home folder, the policy, support,
// the app to close) that ends in a refusal, a wait (consent, permission,
// approval card) or a run. A policy question about a step computer use
// judges on the screen goes with the step, to be asked on its card.

#include "agent/DeviceToolHost.h"

#include "core/agent/ApprovalPreview.h"
#include "core/policy/ComputerGate.h"
#include "core/text/UnicodeScalars.h"
#include "core/text/Wording.h"
#include "core/tools/ToolArguments.h"
#include "tools/MoveBatch.h"

#include <algorithm>
#include <array>
#include <span>

namespace nemi {

namespace {

constexpr std::chrono::seconds deadlineSlack{2};
constexpr qsizetype pasteLimit = 4000;
// The tools that refuse a path outside the home folder, links followed,
// before they do anything. Not trash_file, which takes a link itself; nor
// search_files, which looks in the home folder instead.
constexpr std::array<QStringView, 8> homeBound = {u"open_file", u"reveal_file", u"list_dir", u"read_file",
    u"move_file", u"copy_file", u"rename_file", u"make_folder"};

ToolReply invalid(QString text)
{
    return ToolReply::refused(ToolOutcome::invalidArgs, std::move(text));
}

// A "close_app" argument that names something: a string, a number in
// decimal or a bool, blank once trimmed counting as nothing.
bool namesSomething(const JSONValue* value)
{
    if (!value) {
        return false;
    }
    if (const auto text = value->string()) {
        return !text->trimmed().isEmpty();
    }
    return value->number() || value->boolean();
}

} // namespace

DeviceToolHost::Need DeviceToolHost::needOf(const ToolCall& call) const
{
    if (ComputerGate::isComputerTool(call.tool)) {
        return Need::required;
    }
    return hasPlaceOnScreen && hasPlaceOnScreen(call) ? Need::optional : Need::none;
}

void DeviceToolHost::decide(const std::shared_ptr<Pending>& shared)
{
    Pending& pending = *shared;
    const ToolCall& call = pending.call;
    const QString summary = m_redactor.summary(call.tool, call.args);
    const std::optional<QString> frontmost = m_env.frontmostBundle();
    const auto refuseWith = [&](CallDecision decision, const ToolReply& reply) {
        refuse(pending, decision, reply, summary, frontmost);
    };

    if (call.task && std::ranges::find(m_cancelledTasks, *call.task) != m_cancelledTasks.end()) {
        refuseWith(CallDecision::cancelled, ToolReply::cancelled());
        return;
    }
    if (call.expiresAt && m_env.now() > call.expiresAt->addSecs(deadlineSlack.count())) {
        refuseWith(CallDecision::refused,
            ToolReply::refused(ToolOutcome::stale, QStringLiteral("The call arrived after its deadline, so it was not run.")));
        return;
    }
    // Arguments no yes could make work are answered before any card or
    // wait asks the person about the call.
    const Parsed parsed = pending.argumentsLeftOut ? Parsed(invalid(ToolArguments::tooManyValues())) : parse(call);
    if (const auto* reply = std::get_if<ToolReply>(&parsed)) {
        refuseWith(CallDecision::refused, *reply);
        return;
    }

    const Need need = needOf(call);
    const QString key = taskKey(call);
    // Set when a file call could act on screen and nobody asked the user yet:
    // the call's own card, or a consent card before it runs, asks too.
    bool consentOffer = false;
    const TaskFacts* facts = factsOf(key);
    if (need != Need::none && isLocalTask(call.task)) {
        if (computerAllowed(key)) {
            const std::optional<Permission> missing = missingPermission(call.tool, need);
            if (missing && !m_askedForPermission.contains(call.id)) {
                waitForPermission(shared, *missing, need, [this, shared] { decide(shared); });
                return;
            }
        } else if (facts && facts->computerDeclined) {
            if (need == Need::required) {
                refuseWith(CallDecision::denied,
                    ToolReply::refused(ToolOutcome::denied,
                        QStringLiteral("You did not let Nemi use your computer for this, so it did not.")));
                return;
            }
        } else if (need == Need::required || (facts && facts->question)) {
            askToUseComputer(shared, need);
            return;
        } else {
            consentOffer = true;
        }
    }

    if (const auto refusal = ComputerGate::check(call.tool, computerAllowed(key), m_env.permissions())) {
        refuseWith(CallDecision::blocked, ToolReply::refused(refusal->code, refusal->message));
        return;
    }
    if (ComputerGate::isComputerTool(call.tool) && !isLocalTask(call.task)) {
        refuseWith(CallDecision::blocked,
            ToolReply::refused(
                ToolOutcome::denied, Wording::forLinux(u"A task started on another device cannot control this Mac.")));
        return;
    }
    // The policy and the card judge only the moves the batch will try.
    const bool batch = call.tool == u"move_files";
    const JSONObject arguments = batch ? MoveBatch::askable(call.args, m_env.resolvePath, m_home) : call.args;
    // A tool refuses a path outside the home folder whatever the answer, so
    // no card asks about one.
    if (std::ranges::find(homeBound, call.tool) != homeBound.end()
        && std::ranges::any_of(PolicyEngine::pathArguments(arguments),
            [&](const QString& path) { return !m_env.resolvePath(path); })) {
        refuseWith(CallDecision::blocked, SafeTools::outsideHome());
        return;
    }
    const PolicyDecision decision = evaluate(call, arguments, frontmost);
    const bool nothingToMove = batch && !MoveBatch::moves(arguments);

    pending.tier = decision.tier;
    pending.invocation = ToolInvocation{call, frontmost, std::get<std::optional<ComputerAction>>(parsed),
        screenAllowed(call, need), std::nullopt, decision};

    if (!decision.allow) {
        refuseWith(CallDecision::blocked,
            ToolReply::refused(ToolOutcome::blocked, decision.reason.value_or(QStringLiteral("blocked"))));
        return;
    }
    if (!execute || !supports(call.tool)) {
        refuseWith(CallDecision::refused,
            ToolReply::refused(
                ToolOutcome::unsupported, Wording::forLinux(u"This Mac cannot run ") + call.tool + QLatin1Char('.')));
        return;
    }
    QString cardSummary = summary;
    if (call.tool == u"close_app") {
        const AppQuitter::Plan plan = appToQuit(call);
        if (const auto* refused = std::get_if<ToolReply>(&plan)) {
            refuseWith(refused->code == ToolOutcome::blocked ? CallDecision::blocked : CallDecision::refused, *refused);
            return;
        }
        // The card names the app that will really close, not what the
        // service wrote; the log keeps what it wrote.
        const auto& app = std::get<AppQuitter::App>(plan);
        JSONObject closing{{QStringLiteral("name"), JSONValue(app.name)}};
        if (app.bundleID) {
            closing[QStringLiteral("bundle_id")] = JSONValue(*app.bundleID);
        }
        for (const auto& [name, value] : closing) {
            pending.invocation->call.args[name] = value;
        }
        cardSummary = m_redactor.summary(call.tool, closing);
    }

    if (!decision.needsApproval || nothingToMove) {
        if (consentOffer) {
            askToUseComputer(shared, need);
            return;
        }
        pending.decision = CallDecision::automatic;
        logBefore(pending, CallDecision::automatic, summary, frontmost, decision.tier);
        run(pending);
        return;
    }
    // One step, one question: computer use judges this step on the screen
    // and asks on its own card, which also says the policy's sentence.
    if (!consentOffer && judgesOnScreen(call)) {
        pending.invocation->policyQuestion = PolicyQuestion{decision.tier, decision.reason};
        pending.decision = CallDecision::automatic;
        logBefore(pending, CallDecision::automatic, summary, frontmost, decision.tier);
        run(pending);
        return;
    }
    queuePolicyCard(PolicyCard{shared, summary, frontmost, decision, need, consentOffer}, cardSummary);
}

void DeviceToolHost::queuePolicyCard(const PolicyCard& card, const QString& cardSummary)
{
    const ToolCall& call = card.pending->call;
    const QString key = taskKey(call);
    card.pending->phase = Phase::approving;
    if (card.consentOffer) {
        m_tasks[key].question.emplace();
    }
    const QString action = (card.consentOffer ? QStringLiteral("use_computer ") : QString()) + call.tool;
    m_approvals.enqueue(ApprovalItem{
        .preview = ApprovalPreview::join({
            call.intent ? ApprovalPreview::requestLine(*call.intent) : QString(),
            cardSummary.isEmpty() ? action : action + u' ' + cardSummary,
            card.decision.reason.value_or(QString()),
            card.consentOffer ? ApprovalPreview::consentOffer() : QString(),
        }),
        .risk = card.decision.tier >= RiskTier::t2 ? QStringLiteral("high") : QStringLiteral("low"),
        .computer = ComputerGate::isComputerTool(call.tool) || card.consentOffer,
        .call = call.id,
        .answered = [this, card](const QString& word) { policyAnswer(card, approvalOutcome(word)); },
        .dropped =
            [this, key, offer = card.consentOffer] {
                if (offer) {
                    decideAgain(key);
                }
            },
    });
}

PolicyDecision DeviceToolHost::evaluate(
    const ToolCall& call, const JSONObject& args, const std::optional<QString>& frontmost)
{
    PolicyEngine::Call facts{
        .tool = call.tool,
        .args = args,
        .resolvedPaths = {},
        .serverRisk = riskTierNamed(call.risk),
        .frontmostBundle = frontmost,
        .approvedToolsThisTask = approvedTools(taskKey(call)),
        // The setting alone: a task's own grant lets it use the screen, not
        // skip the cards.
        .autonomous = m_env.computerEnabled(),
    };
    for (const QString& path : PolicyEngine::pathArguments(args)) {
        if (const auto resolved = m_env.resolvePath(path)) {
            facts.resolvedPaths.append(*resolved);
        }
    }
    return m_policy.evaluate(facts);
}

DeviceToolHost::Parsed DeviceToolHost::parse(const ToolCall& call) const
{
    if (call.tool == u"computer") {
        auto action = ComputerAction::parse(call.args);
        if (!action) {
            return invalid(action.error().message);
        }
        const bool placed = !action->points().empty() || action->name() == ComputerActionName::zoom;
        if (placed && !m_lastScreen) {
            return ToolReply::refused(ToolOutcome::outOfBounds,
                QStringLiteral("There is no screenshot yet, so coordinates mean nothing. Take a screenshot first."));
        }
        if (placed && !action->fits(m_lastScreen->width, m_lastScreen->height)) {
            return ToolReply::refused(ToolOutcome::outOfBounds,
                QStringLiteral("A coordinate is outside the %1 by %2 screenshot.")
                    .arg(m_lastScreen->width)
                    .arg(m_lastScreen->height));
        }
        return std::optional<ComputerAction>(std::move(*action));
    }
    if (call.tool == u"paste_text") {
        const JSONValue* text = nemi::find(call.args, QStringLiteral("text"));
        const qsizetype scalars = text && text->string() ? unicodeScalarCount(*text->string()) : 0;
        if (scalars < 1 || scalars > pasteLimit) {
            return invalid(QStringLiteral("text must be 1 to ") + QString::number(pasteLimit) + QStringLiteral(" characters"));
        }
    } else if (call.tool == u"close_app") {
        if (!namesSomething(nemi::find(call.args, QStringLiteral("name")))
            && !namesSomething(nemi::find(call.args, QStringLiteral("bundle_id")))) {
            return invalid(QStringLiteral("name or bundle_id is required"));
        }
    } else if (call.tool == u"move_files" && !MoveBatch::moves(call.args)) {
        return invalid(MoveBatch::shapeRule());
    } else if (std::optional<QString> problem = ToolArguments::problem(call.tool, call.args)) {
        return invalid(std::move(*problem));
    }
    return std::optional<ComputerAction>();
}

bool DeviceToolHost::screenAllowed(const ToolCall& call, Need need) const
{
    const bool allowed = computerAllowed(taskKey(call));
    if (need == Need::optional) {
        return allowed && m_env.permissions().accessibility == PermissionState::granted;
    }
    return allowed;
}

std::optional<Permission> DeviceToolHost::missingPermission(const QString& tool, Need need) const
{
    static constexpr std::array<Permission, 1> onScreen{Permission::accessibility};
    const std::span<const Permission> needed = need == Need::optional ? std::span<const Permission>(onScreen)
                                                                       : ComputerGate::required(tool);
    const DevicePermissions permissions = m_env.permissions();
    for (const Permission permission : needed) {
        const PermissionState state = stateOf(permissions, permission);
        if (state != PermissionState::granted && state != PermissionState::needsRestart) {
            return permission;
        }
    }
    return std::nullopt;
}

} // namespace nemi
