// What happens between a call's intake and its run. Until approval cards can
// be shown, a call runs only when the policy lets it run without asking; one
// that needs an approval is refused.

#include "agent/DeviceToolHost.h"

#include "core/policy/ComputerGate.h"
#include "core/text/Wording.h"
#include "tools/ActionLog.h"

namespace nemi {

namespace {

constexpr std::chrono::seconds deadlineSlack{2};

} // namespace

void DeviceToolHost::decide(Pending& pending)
{
    const ToolCall& call = pending.call;
    const std::optional<QString> frontmost = m_env.frontmostBundle();

    if (call.task && std::ranges::find(m_cancelledTasks, *call.task) != m_cancelledTasks.end()) {
        refuse(pending, QStringLiteral("cancelled"), ToolReply::cancelled(), frontmost);
        return;
    }
    if (call.expiresAt && m_env.now() > call.expiresAt->addSecs(deadlineSlack.count())) {
        refuse(pending, QStringLiteral("refused"),
            ToolReply::refused(ToolOutcome::stale, QStringLiteral("The call arrived after its deadline, so it was not run.")),
            frontmost);
        return;
    }
    const bool enabled = m_env.computerEnabled();
    if (const auto refusal = ComputerGate::check(call.tool, enabled, m_env.permissions())) {
        refuse(pending, QStringLiteral("blocked"), ToolReply::refused(refusal->code, refusal->message), frontmost);
        return;
    }
    if (ComputerGate::isComputerTool(call.tool) && !isLocalTask(call.task)) {
        refuse(pending, QStringLiteral("blocked"),
            ToolReply::refused(ToolOutcome::denied,
                Wording::forLinux(u"A task started on another device cannot control this Mac.")),
            frontmost);
        return;
    }

    PolicyEngine::Call facts{
        .tool = call.tool,
        .args = call.args,
        .resolvedPaths = {},
        .serverRisk = riskTierNamed(call.risk),
        .frontmostBundle = frontmost,
        .approvedToolsThisTask = m_grants.contains(taskKey(call)) ? m_grants.at(taskKey(call)) : QSet<QString>(),
        .autonomous = enabled,
    };
    for (const QString& path : PolicyEngine::pathArguments(call.args)) {
        if (const auto resolved = m_env.resolvePath(path)) {
            facts.resolvedPaths.append(*resolved);
        }
    }
    const PolicyDecision decision = m_policy.evaluate(facts);
    pending.tier = decision.tier;
    pending.invocation = ToolInvocation{call, frontmost, std::nullopt, enabled};

    if (!decision.allow) {
        refuse(pending, QStringLiteral("blocked"),
            ToolReply::refused(ToolOutcome::blocked, decision.reason.value_or(QStringLiteral("blocked"))), frontmost);
        return;
    }
    if (!execute || !supports(call.tool)) {
        refuse(pending, QStringLiteral("refused"),
            ToolReply::refused(
                ToolOutcome::unsupported, Wording::forLinux(u"This Mac cannot run ") + call.tool + QLatin1Char('.')),
            frontmost);
        return;
    }
    if (decision.needsApproval) {
        refuse(pending, QStringLiteral("denied"),
            ToolReply::refused(ToolOutcome::denied,
                QStringLiteral("This needs the user's approval, which this computer cannot ask for yet, so it was not run.")),
            frontmost);
        return;
    }
    pending.decision = QStringLiteral("auto");
    logBefore(pending, QStringLiteral("auto"), frontmost);
    run(pending);
}

void DeviceToolHost::handleApprovalRequest(
    const QString& id, const QString& action, const QString& risk, const QString& preview)
{
    const PolicyDecision decision = m_policy.evaluate(PolicyEngine::Call{
        .tool = action,
        .args = {},
        .resolvedPaths = {},
        .serverRisk = riskTierNamed(risk),
        .frontmostBundle = m_env.frontmostBundle(),
        .approvedToolsThisTask = m_grants.contains(QString()) ? m_grants.at(QString()) : QSet<QString>(),
        .autonomous = false,
    });
    // Without a card to ask on, only what needs no asking is approved.
    const bool approve = decision.allow && !decision.needsApproval;
    ActionLogEntry row;
    row.id = ActionLog::newRowId();
    row.time = m_env.now();
    row.tool = action;
    row.argsSummary = preview;
    row.decision = approve ? QStringLiteral("auto") : decision.allow ? QStringLiteral("denied") : QStringLiteral("blocked");
    row.phase = ActionLogPhase::before;
    m_log.append(std::move(row));
    m_send(ClientMessage{ClientMessage::ApprovalResponse{id, approve ? QStringLiteral("approve") : QStringLiteral("deny")}});
}

} // namespace nemi
