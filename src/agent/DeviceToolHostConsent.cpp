// The two waits of a call that needs the computer: the user's consent, asked
// once per task on one card that every call of the task arriving meanwhile
// waits on; and a missing permission, requested once per call and polled
// until it comes or the wait runs out, while the service is asked to extend
// the call's deadline.

#include "agent/DeviceToolHost.h"

#include "core/agent/ApprovalCard.h"
#include "core/agent/ApprovalPreview.h"
#include "core/policy/ComputerGate.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// A wait or interval given in seconds, held to a range the clock can take.
std::chrono::milliseconds millisecondsOf(double seconds, double least)
{
    const double held = std::isfinite(seconds) ? std::clamp(seconds, least, 24.0 * 60 * 60) : least;
    return std::chrono::milliseconds(static_cast<std::int64_t>(held * 1000));
}

} // namespace

void DeviceToolHost::askToUseComputer(const std::shared_ptr<Pending>& pending, Need need)
{
    const ToolCall& call = pending->call;
    const QString key = taskKey(call);
    pending->phase = Phase::approving;
    std::optional<std::vector<Waiting>>& question = m_tasks[key].question;
    if (question) {
        question->push_back(Waiting{pending, need});
        return;
    }
    question = std::vector{Waiting{pending, need}};
    const QString summary = m_redactor.summary(call.tool, call.args);
    const std::optional<QString> frontmost = m_env.frontmostBundle();
    ApprovalItem item{
        .preview = ApprovalPreview::join({
            call.intent ? ApprovalPreview::requestLine(*call.intent) : QString(),
            QStringLiteral("use_computer ") + call.tool,
            need == Need::required ? ApprovalPreview::consentRequired() : ApprovalPreview::consentOptional(),
        }),
        .risk = QStringLiteral("low"),
        .computer = true,
        .call = call.id,
        .answered = [this, key, pending, summary, frontmost](const QString& word) {
            consentAnswer(key, pending, summary, frontmost, approvalOutcome(word));
        },
        .dropped = [this, key] { decideAgain(key); },
    };
    m_approvals.enqueue(std::move(item));
}

void DeviceToolHost::consentAnswer(const QString& key, const std::shared_ptr<Pending>& asking, const QString& summary,
    const std::optional<QString>& frontmost, ApprovalOutcome outcome)
{
    const std::vector<Waiting> waiting = takeQuestion(key);
    const bool approved = outcome == ApprovalOutcome::approved;
    logBefore(*asking, decisionOf(outcome), summary, frontmost, asking->tier);
    if (approved) {
        grantComputer(key);
    } else {
        m_tasks[key].computerDeclined = true;
    }
    for (const Waiting& each : waiting) {
        if (each.pending->finished) {
            continue;
        }
        if (approved || each.need == Need::optional) {
            each.pending->phase = Phase::deciding;
            decide(each.pending);
        } else {
            each.pending->decision = CallDecision::deny;
            finish(*each.pending,
                outcome == ApprovalOutcome::timedOut
                    ? ToolReply::unanswered()
                    : ToolReply::refused(ToolOutcome::denied,
                          QStringLiteral("You did not let Nemi use your computer for this, so it did not.")));
        }
    }
}

void DeviceToolHost::grantComputer(const QString& key)
{
    m_tasks[key].computerGranted = true;
    if (m_env.allowComputer) {
        m_env.allowComputer();
    }
}

std::vector<DeviceToolHost::Waiting> DeviceToolHost::takeQuestion(const QString& key)
{
    const auto found = m_tasks.find(key);
    if (found == m_tasks.end() || !found->second.question) {
        return {};
    }
    return *std::exchange(found->second.question, std::nullopt);
}

void DeviceToolHost::decideAgain(const QString& key)
{
    for (const Waiting& each : takeQuestion(key)) {
        if (!each.pending->finished) {
            each.pending->phase = Phase::deciding;
            decide(each.pending);
        }
    }
}

std::int64_t DeviceToolHost::permissionExtension() const
{
    const double wait = std::isfinite(permissionWait) ? std::clamp(permissionWait, 0.0, 1e9) : 0;
    return static_cast<std::int64_t>(wait) + 30;
}

void DeviceToolHost::waitForPermission(
    const std::shared_ptr<Pending>& pending, Permission missing, Need need, std::function<void()> then)
{
    const QString id = pending->call.id;
    m_askedForPermission.insert(id);
    pending->phase = Phase::approving;
    if (m_env.requestPermission) {
        m_env.requestPermission(missing, stateOf(m_env.permissions(), missing));
    }
    m_send(ClientMessage{ToolProgress(id, ToolProgressState::awaitingApproval, permissionExtension())});
    if (onState) {
        onState(AnimationName::waitingApproval);
    }
    const auto deadline = m_timers.now() + millisecondsOf(permissionWait, 0);
    m_permissionPolls[id] = m_timers.schedule(millisecondsOf(permissionPoll, 0.01),
        [this, pending, need, then = std::move(then), deadline] { look(pending, need, then, deadline); });
}

void DeviceToolHost::look(const std::shared_ptr<Pending>& pending, Need need, const std::function<void()>& then,
    std::chrono::steady_clock::time_point deadline)
{
    m_permissionPolls.erase(pending->call.id);
    if (pending->finished) {
        return;
    }
    const ToolCall& call = pending->call;
    if (missingPermission(call.tool, need)) {
        if (m_timers.now() < deadline) {
            m_permissionPolls[call.id] = m_timers.schedule(millisecondsOf(permissionPoll, 0.01),
                [this, pending, need, then, deadline] { look(pending, need, then, deadline); });
            return;
        }
        if (need == Need::required) {
            if (const auto refusal = ComputerGate::check(call.tool, true, m_env.permissions())) {
                finish(*pending, ToolReply::refused(refusal->code, refusal->message));
                return;
            }
        }
    }
    pending->phase = Phase::deciding;
    then();
}

} // namespace nemi
