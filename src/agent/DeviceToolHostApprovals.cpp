// What the answers of the approval cards do: a policy card runs its call or
// answers it "denied"; a service's own request is answered by the policy or
// by the user.

#include "agent/DeviceToolHost.h"

#include "agent/AgentLog.h"
#include "core/agent/ApprovalCard.h"
#include "core/protocol/ClientMessage.h"
#include "core/tools/ToolCatalog.h"
#include "tools/ActionLog.h"

namespace nemi {

void DeviceToolHost::cardShown(const ApprovalItem& item)
{
    if (onState) {
        onState(AnimationName::waitingApproval);
    }
    if (item.call) {
        m_send(ClientMessage{ToolProgress(*item.call, ToolProgressState::awaitingApproval, 90)});
    }
}

void DeviceToolHost::policyAnswer(const PolicyCard& card, ApprovalOutcome outcome)
{
    Pending& pending = *card.pending;
    const QString key = taskKey(pending.call);
    if (pending.finished) {
        if (card.consentOffer) {
            decideAgain(key);
        }
        return;
    }
    // A card that timed out denied itself: logged as a no, told as nobody's.
    pending.decision = decisionOf(outcome);
    logBefore(pending, *pending.decision, card.summary, card.frontmost, card.decision.tier);
    if (outcome != ApprovalOutcome::approved) {
        finish(pending,
            outcome == ApprovalOutcome::timedOut
                ? ToolReply::unanswered()
                : ToolReply::refused(ToolOutcome::denied, QStringLiteral("The user said no.")));
        if (card.consentOffer) {
            decideAgain(key);
        }
        return;
    }
    if (card.decision.oncePerTask) {
        m_tasks[key].approvedTools.insert(pending.call.tool);
    }
    // A card shown for every call of its tool lets that one call act on
    // screen (where Accessibility allows) without switching computer use on.
    if (ToolCatalog::asksEveryCall(pending.call.tool) && m_env.permissions().accessibility == PermissionState::granted
        && pending.invocation) {
        pending.invocation->screenAllowed = true;
    }
    if (!card.consentOffer) {
        run(pending);
        return;
    }
    grantComputer(key);
    auto proceed = [this, shared = card.pending, need = card.need] {
        if (shared->invocation) {
            shared->invocation->screenAllowed = screenAllowed(shared->call, need);
        }
        run(*shared);
    };
    const std::optional<Permission> missing = missingPermission(pending.call.tool, card.need);
    if (!missing || m_askedForPermission.contains(pending.call.id)) {
        proceed();
    } else {
        waitForPermission(card.pending, *missing, card.need, std::move(proceed));
    }
    decideAgain(key);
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
        .approvedToolsThisTask = approvedTools(QString()),
        .autonomous = false,
    });
    if (!decision.allow) {
        logRequest(action, preview, rawValue(CallDecision::blocked));
        m_send(ClientMessage{ClientMessage::ApprovalResponse{id, rawValue(CallDecision::deny)}});
        return;
    }
    if (!decision.needsApproval) {
        logRequest(action, preview, rawValue(CallDecision::automatic));
        m_send(ClientMessage{ClientMessage::ApprovalResponse{id, rawValue(CallDecision::approve)}});
        return;
    }
    m_approvals.enqueue(ApprovalItem{
        .preview = preview,
        .risk = QStringLiteral("high"),
        .computer = false,
        .call = std::nullopt,
        .answered = [this, id, action, preview, decision](
                        const QString& word) { answerRequest(id, action, preview, decision, word); },
        .dropped = [] {},
    });
}

void DeviceToolHost::answerRequest(const QString& id, const QString& action, const QString& preview,
    const PolicyDecision& decision, const QString& word)
{
    if (approvalOutcome(word) == ApprovalOutcome::approved && decision.oncePerTask) {
        m_tasks[QString()].approvedTools.insert(action);
    }
    // The card's word goes to the service as it is, a time-out as a no: the
    // service's requests know no time-out.
    const QString answer = approvalOutcome(word) == ApprovalOutcome::timedOut ? rawValue(CallDecision::deny) : word;
    m_send(ClientMessage{ClientMessage::ApprovalResponse{id, answer}});
    logRequest(action, preview, answer);
}

void DeviceToolHost::logRequest(const QString& action, const QString& preview, const QString& decision)
{
    qCDebug(agentLog).noquote() << "the service's request to" << action << "decided:" << decision;
    ActionLogEntry row;
    row.id = ActionLog::newRowId();
    row.time = m_env.now();
    row.tool = action;
    row.argsSummary = preview;
    row.decision = decision;
    row.phase = ActionLogPhase::before;
    m_log.append(std::move(row));
}

} // namespace nemi
