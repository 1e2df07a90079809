#include "agent/DeviceToolHost.h"

#include "agent/AgentLog.h"
#include "core/agent/ApprovalCard.h"
#include "core/policy/ComputerGate.h"
#include "core/policy/SensitivePath.h"
#include "core/text/Wording.h"
#include "core/tools/ToolArguments.h"
#include "core/tools/ToolCatalog.h"
#include "platform/SettingsStore.h"
#include "tools/ActionLog.h"
#include "platform/CancelToken.h"
#include "tools/SerialQueue.h"

#include <algorithm>
#include <vector>

namespace nemi {

DeviceToolHost::DeviceToolHost(Parts parts, QObject* parent)
    : QObject(parent)
    , m_send(std::move(parts.send))
    , m_env(std::move(parts.environment))
    , m_policy(std::move(parts.policy))
    , m_log(parts.log)
    , m_redactor(std::move(parts.redactor))
    , m_queue(parts.queue)
    , m_releaseQueue(parts.releaseQueue)
    , m_timers(parts.timers)
    , m_ledger(CallLedger::standardCapacity, CallLedger::standardOutboxLimit, [&timers = parts.timers] { return timers.now(); })
    , m_home(std::move(parts.home))
    , m_relay(GuiRelay::to(this))
    , m_approvals(parts.approval)
{
    m_approvals.onPresent = [this](const ApprovalItem& item) { cardShown(item); };
}

DeviceToolHost::~DeviceToolHost()
{
    m_relay->detach();
    for (const auto& [id, timer] : m_graceTimers) {
        m_timers.cancel(timer);
    }
    for (const auto& [id, timer] : m_permissionPolls) {
        m_timers.cancel(timer);
    }
}

QString DeviceToolHost::installSalt(SettingsStore& defaults)
{
    return DeviceInfo::keptUUID(defaults, saltKey, true);
}

ToolResult DeviceToolHost::resultOf(const QString& id, const ToolReply& reply)
{
    ToolResult result = ToolResult::withOutcome(id, reply.code, reply.output);
    result.image = reply.image;
    result.screen = reply.screen;
    result.frontmost = reply.frontmost;
    result.cursor = reply.cursor;
    result.settled = reply.settled;
    result.changed = reply.changed;
    return result;
}

std::shared_ptr<DeviceToolHost::Pending> DeviceToolHost::find(const QString& id) const
{
    const auto found = m_pending.find(id);
    return found == m_pending.end() ? nullptr : found->second;
}

void DeviceToolHost::handle(const ToolCall& sent)
{
    if (sent.id.isEmpty() || (sent.device && *sent.device != m_env.deviceID)) {
        return;
    }
    // Arguments past what any tool takes are left out before anything reads
    // them; the same call sent again is then the same call again.
    const bool leftOut = ToolArguments::holdsTooMany(sent.args);
    std::optional<ToolCall> unread;
    if (leftOut) {
        unread = ToolCall{sent.id, sent.tool, {}, sent.risk, sent.task, sent.step, sent.intent, sent.expiresAt, sent.device};
    }
    const ToolCall& call = unread ? *unread : sent;
    const CallLedger::Begin begun = m_ledger.begin(call);
    if (const auto* stored = std::get_if<ToolResult>(&begun)) {
        sendResult(*stored);
        return;
    }
    if (const auto* running = std::get_if<CallLedger::Running>(&begun)) {
        if (running->anotherCall) {
            qCWarning(agentLog).noquote() << "Ignored" << call.tool << "call" << call.id
                                          << "while another call of that id runs.";
        }
        return;
    }
    if (std::get<CallLedger::Fresh>(begun).idReused) {
        qCInfo(agentLog).noquote() << "Call" << call.id << "is a new" << call.tool
                                   << "call: its id was answered before for another call or another task.";
    }
    auto pending = std::make_shared<Pending>();
    pending->call = call;
    pending->token = std::make_shared<CancelToken>();
    pending->started = m_timers.now();
    pending->argumentsLeftOut = leftOut;
    m_pending[call.id] = pending;
    {
        const std::lock_guard lock(m_tokenLock);
        m_tokens[call.id] = pending->token;
    }
    decide(pending);
}

void DeviceToolHost::run(Pending& pending)
{
    if (pending.finished || !pending.invocation) {
        return;
    }
    pending.phase = Phase::running;
    if (onState) {
        onState(AnimationName::working);
    }
    if (!execute) {
        finish(pending,
            ToolReply::refused(ToolOutcome::unsupported,
                Wording::forLinux(u"This Mac cannot run ") + pending.call.tool + QLatin1Char('.')));
        return;
    }
    m_queue.post([relay = m_relay, token = pending.token, invocation = *pending.invocation, execute = execute,
                     id = pending.call.id, host = this] {
        const auto answer = [relay, host, id](const ToolReply& sent, const ToolReply& actual) {
            relay->post([host, id, sent, actual] { host->completed(id, sent, actual); });
        };
        if (token->isCancelled()) {
            answer(ToolReply::cancelled(), ToolReply::cancelled());
            return;
        }
        execute(invocation, token, [token, answer](ToolReply reply) {
            // A tool that went on after its call was stopped is answered as
            // stopped, unless it says so itself; what it really did is kept.
            if (token->isCancelled() && reply.code != ToolOutcome::cancelled) {
                answer(ToolReply::cancelled(), reply);
            } else {
                answer(reply, reply);
            }
        });
    });
}

void DeviceToolHost::completed(const QString& id, const ToolReply& reply, const ToolReply& actual)
{
    if (const auto pending = find(id)) {
        finish(*pending, reply);
        return;
    }
    const auto lingering = m_lingering.find(id);
    if (lingering != m_lingering.end()) {
        const std::shared_ptr<Pending> pending = lingering->second;
        m_lingering.erase(lingering);
        recordLateOutcome(*pending, actual);
    }
}

void DeviceToolHost::recordLateOutcome(Pending& pending, const ToolReply& actual)
{
    // The service was told "cancelled" already and is not told again; the
    // ledger and the log keep what the tool really did.
    if (actual.code == ToolOutcome::cancelled) {
        return;
    }
    m_ledger.finish(pending.call, resultOf(pending.call.id, actual));
    m_log.recordOutcome(pending.call.id, pending.call.tool, actual.code,
        std::chrono::duration<double>(m_timers.now() - pending.started).count());
}

void DeviceToolHost::finish(Pending& pending, const ToolReply& reply)
{
    if (pending.finished) {
        return;
    }
    const QString id = pending.call.id;
    const std::shared_ptr<Pending> keep = find(id);
    pending.finished = true;
    m_pending.erase(id);
    {
        const std::lock_guard lock(m_tokenLock);
        m_tokens.erase(id);
    }
    for (auto* timers : {&m_graceTimers, &m_permissionPolls}) {
        if (const auto timer = timers->find(id); timer != timers->end()) {
            m_timers.cancel(timer->second);
            timers->erase(timer);
        }
    }
    if (reply.screen) {
        m_lastScreen = reply.screen;
    }
    noteSensitiveRead(pending, reply);

    // A refusal's sentence says why; a tool's own output is never logged.
    qCDebug(agentLog).noquote() << "call" << id << pending.call.tool << "answered"
                                << (isOK(reply.code) ? rawValue(reply.code)
                                                     : rawValue(reply.code) + QStringLiteral(": ") + reply.output);
    const ToolResult result = resultOf(id, reply);
    m_ledger.finish(pending.call, result);
    m_log.recordOutcome(id, pending.call.tool, reply.code,
        std::chrono::duration<double>(m_timers.now() - pending.started).count());
    sendResult(result);

    if (pending.answeredCancelled && keep) {
        m_lingering[id] = keep;
    }
    // The cat stops waiting unless another call's card stays up; the next
    // card's waiting pose and the calls a withdrawn consent card sends back
    // to decide come after this call's answer.
    const auto& shown = m_approvals.awaiting();
    if (pending.phase == Phase::approving && onState && (!shown || shown->call == id)) {
        onState(AnimationName::thinking);
    }
    withdrawApproval(id);
}

void DeviceToolHost::sendResult(const ToolResult& result)
{
    if (!m_send(ClientMessage{result})) {
        m_ledger.park(result);
    }
}

void DeviceToolHost::cancel(Pending& pending)
{
    pending.token->cancel();
    if (!pending.decision) {
        logBefore(pending, CallDecision::cancelled, m_redactor.summary(pending.call.tool, pending.call.args),
            std::nullopt, std::nullopt);
        pending.decision = CallDecision::cancelled;
    }
    if (pending.phase != Phase::running) {
        finish(pending, ToolReply::cancelled());
        return;
    }
    const QString id = pending.call.id;
    if (m_graceTimers.contains(id)) {
        return;
    }
    m_graceTimers[id] = m_timers.schedule(cancelGrace, [this, id] {
        m_graceTimers.erase(id);
        if (const auto running = find(id)) {
            running->answeredCancelled = true;
            finish(*running, ToolReply::cancelled());
        }
    });
}

void DeviceToolHost::markCancelled(const QString& task)
{
    std::erase(m_cancelledTasks, task);
    m_cancelledTasks.push_back(task);
    while (m_cancelledTasks.size() > cancelledTaskMemory) {
        m_cancelledTasks.pop_front();
    }
}

void DeviceToolHost::handleCancel(const std::optional<QString>& id, const std::optional<QString>& task)
{
    if (task) {
        markCancelled(*task);
    }
    std::vector<std::shared_ptr<Pending>> snapshot;
    for (const auto& [key, pending] : m_pending) {
        snapshot.push_back(pending);
    }
    for (const auto& pending : snapshot) {
        const bool named = id && *id == pending->call.id;
        const bool ofTask = task && pending->call.task && *pending->call.task == *task;
        if (named || ofTask) {
            cancel(*pending);
        }
    }
}

void DeviceToolHost::cancelAll(const std::optional<QString>& task)
{
    if (task) {
        markCancelled(*task);
    }
    emergencyStop();
    std::vector<std::shared_ptr<Pending>> snapshot;
    for (const auto& [key, pending] : m_pending) {
        snapshot.push_back(pending);
    }
    m_approvals.stop(ApprovalDecision::deny());
    for (const auto& pending : snapshot) {
        cancel(*pending);
    }
    // Every call that waited on a consent question is answered now; a
    // question whose card was dropped unshown would otherwise stay open and
    // hold the task's later calls with no card to answer them.
    m_tasks.clear();
}

void DeviceToolHost::emergencyStop()
{
    std::vector<std::shared_ptr<CancelToken>> tokens;
    {
        const std::lock_guard lock(m_tokenLock);
        for (const auto& [id, token] : m_tokens) {
            tokens.push_back(token);
        }
    }
    for (const auto& token : tokens) {
        token->cancel();
    }
    if (releaseHeldInput) {
        m_releaseQueue.post(releaseHeldInput);
    }
}

void DeviceToolHost::taskEnded(const QString& task)
{
    for (const QString& key : {task, QString()}) {
        const auto found = m_tasks.find(key);
        if (found == m_tasks.end()) {
            continue;
        }
        // A consent question still open keeps its calls waiting.
        if (found->second.question) {
            found->second = TaskFacts{.question = std::move(found->second.question)};
        } else {
            m_tasks.erase(found);
        }
    }
}

const DeviceToolHost::TaskFacts* DeviceToolHost::factsOf(const QString& key) const
{
    const auto found = m_tasks.find(key);
    return found == m_tasks.end() ? nullptr : &found->second;
}

bool DeviceToolHost::computerAllowed(const QString& key) const
{
    const TaskFacts* facts = factsOf(key);
    return m_env.computerEnabled() || (facts && facts->computerGranted);
}

QSet<QString> DeviceToolHost::approvedTools(const QString& key) const
{
    const TaskFacts* facts = factsOf(key);
    return facts ? facts->approvedTools : QSet<QString>();
}

void DeviceToolHost::connectionRestored()
{
    for (const ToolResult& result : m_ledger.drainOutbox()) {
        sendResult(result);
    }
    const DeviceHello hello = makeHello();
    if (m_send(ClientMessage{hello})) {
        m_lastHello = hello;
    }
}

void DeviceToolHost::forgetCalls()
{
    m_ledger.forget();
    m_lingering.clear();
}

DeviceHello DeviceToolHost::makeHello() const
{
    const DevicePermissions permissions = m_env.permissions();
    const bool enabled = m_env.computerEnabled();
    return DeviceHello{
        .deviceId = m_env.deviceID,
        .computer = ComputerGate::isReady(enabled, permissions) && supports(QStringLiteral("computer")),
        .remoteTasks = false,
        .permissions = permissions,
        .screens = m_env.screens(),
        .os = DeviceInfo::operatingSystem(),
    };
}

void DeviceToolHost::refreshHello(bool force)
{
    const DeviceHello hello = makeHello();
    if (!force && m_lastHello == hello) {
        return;
    }
    if (m_send(ClientMessage{hello})) {
        m_lastHello = hello;
    }
}

void DeviceToolHost::noteSensitiveRead(const Pending& pending, const ToolReply& reply)
{
    if (reply.code != ToolOutcome::ok || ToolCatalog::pathUse(pending.call.tool) != PathUse::reads) {
        return;
    }
    QStringList candidates = PolicyEngine::pathArguments(pending.call.args);
    for (const QString& path : PolicyEngine::pathArguments(pending.call.args)) {
        if (const auto resolved = m_env.resolvePath(path)) {
            candidates.append(*resolved);
        }
    }
    if (SensitivePath::classify(candidates, m_home) > PathSensitivity::none) {
        m_sensitiveReads->note(m_env.now());
    }
}

void DeviceToolHost::logBefore(const Pending& pending, CallDecision decision, const QString& summary,
    const std::optional<QString>& app, std::optional<RiskTier> tier)
{
    qCDebug(agentLog).noquote() << "call" << pending.call.id << pending.call.tool << "decided:" << rawValue(decision);
    ActionLogEntry row;
    row.id = ActionLog::newRowId();
    row.time = m_env.now();
    row.tool = pending.call.tool;
    row.argsSummary = summary;
    row.decision = rawValue(decision);
    row.phase = ActionLogPhase::before;
    row.call = pending.call.id;
    row.task = pending.call.task;
    row.step = pending.call.step;
    row.app = app;
    if (tier) {
        row.tier = rawValue(*tier);
    }
    // A step computer use judges names the app it reaches, which only the
    // screen tells: its row waits for computer use to name it.
    if (judgesOnScreen(pending.call)) {
        m_log.holdBefore(std::move(row));
    } else {
        m_log.append(std::move(row));
    }
}

void DeviceToolHost::refuse(Pending& pending, CallDecision decision, const ToolReply& reply, const QString& summary,
    const std::optional<QString>& app)
{
    pending.decision = decision;
    logBefore(pending, decision, summary, app, pending.tier);
    finish(pending, reply);
}

} // namespace nemi
