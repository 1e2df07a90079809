#include "agent/AgentSession.h"

#include "agent/AgentLog.h"
#include "core/agent/AgentFailureText.h"
#include "platform/SettingsStore.h"
#include "tools/PermissionCenter.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QThread>
#include <QUuid>

namespace nemi {

namespace {

DeviceEnvironment environmentFor(std::variant<DeviceEnvironment, DeviceEnvironment::Desktop>& device, ComputerSwitch& computer)
{
    if (auto* given = std::get_if<DeviceEnvironment>(&device)) {
        return std::move(*given);
    }
    // The switch's functions are looked up at each call: start-up replaces them later.
    return DeviceEnvironment::live(std::get<DeviceEnvironment::Desktop>(device),
        [&computer] { return computer.isEnabled(); }, [&computer] { computer.allow(); });
}

template <typename T>
std::optional<QString> taskField(const T& value)
{
    if constexpr (requires { value.task; }) {
        return value.task;
    } else {
        return std::nullopt;
    }
}

// The task a message speaks of, when it names one.
std::optional<QString> taskOf(const ServerMessage& message)
{
    const auto field = [](const auto& value) { return taskField(value); };
    if (!std::holds_alternative<ServerMessage::Unknown>(message.payload)) {
        return std::visit(field, message.payload);
    }
    if (const auto computer = message.computerEvent()) {
        return std::visit(field, computer->value);
    }
    if (const auto event = message.event()) {
        return std::visit(field, event->value);
    }
    return std::nullopt;
}

} // namespace

AgentSession::AgentSession(Parts parts, QObject* parent)
    : QObject(parent)
    , m_api(std::move(parts.api))
    , m_client(parts.transport)
    , m_defaults(parts.defaults)
    , m_relay(GuiRelay::to(this))
    , m_runLink(parts.timers, [this] { giveUp(); })
{
    computerSwitch = ComputerSwitch::stored(parts.defaults);
    m_host = std::make_unique<DeviceToolHost>(DeviceToolHost::Parts{
        .send = [this](const ClientMessage& message) { return m_client.send(message); },
        .environment = environmentFor(parts.device, computerSwitch),
        .approval = parts.approval,
        .policy = std::move(parts.policy),
        .log = parts.log,
        .redactor = ArgsRedactor(DeviceToolHost::installSalt(parts.defaults)),
        .home = parts.home,
        .queue = parts.queue,
        .releaseQueue = parts.releaseQueue,
        .timers = parts.timers,
    });
    m_client.setDelegate(this);
    m_host->onState = [this](std::optional<AnimationName> pose) { setState(pose); };
    m_host->isLocalTask = [this](const std::optional<QString>& task) { return task && isCurrent(*task); };
    m_defaults.remove(rememberedToolsKey);
}

AgentSession::~AgentSession()
{
    m_relay->detach();
    if (m_client.delegate() == this) {
        m_client.setDelegate(nullptr);
    }
}

void AgentSession::setState(std::optional<AnimationName> pose)
{
    if (onState) {
        onState(pose);
    }
}

void AgentSession::reportReply(const QString& text)
{
    if (onReply) {
        onReply(text);
    }
}

void AgentSession::news()
{
    if (onNews) {
        onNews();
    }
}

void AgentSession::endHere(const QString& task)
{
    m_runLink.settled();
    m_host->cancelAll(task);
    if (onTaskEnded) {
        onTaskEnded(task);
    }
    if (onTaskDone) {
        onTaskDone(task, std::nullopt);
    }
}

void AgentSession::giveUp()
{
    if (!m_currentTask) {
        return;
    }
    const QString task = *std::exchange(m_currentTask, std::nullopt);
    // The service may still hold it somewhere: told to drop it, it cannot
    // answer the question twice when the person asks again.
    m_client.send(ClientMessage{ClientMessage::TaskCancel{task}});
    m_client.setResumeTask(std::nullopt);
    m_finishedStatus.reset();
    endHere(task);
    reportReply(AgentFailureText::cannotReach());
    setState(AnimationName::confused);
}

QString AgentSession::start(const QString& prompt, const std::optional<QString>& conversation)
{
    if (m_currentTask) {
        endHere(*m_currentTask);
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_currentTask = id;
    m_finishedStatus.reset();
    m_client.setResumeTask(id);
    m_reply.assign(QString());
    m_answerBound.restart();
    reportReply(m_reply.text());
    setState(AnimationName::thinking);
    if (m_client.send(ClientMessage{ClientMessage::TaskStart{id, prompt, conversation}})) {
        qCDebug(agentLog).noquote() << "task" << id << "started";
        return id;
    }
    qCDebug(agentLog).noquote() << "task" << id
                                << "was not sent:" << (m_api.token() ? "the link is down" : "signed out");
    m_currentTask.reset();
    reportReply(m_api.token() ? AgentFailureText::cannotReach() : AgentFailureText::signIn());
    setState(AnimationName::confused);
    m_client.connect();
    return id;
}

void AgentSession::cancel()
{
    const std::optional<QString> task = m_currentTask;
    if (task) {
        qCDebug(agentLog).noquote() << "task" << *task << "stopped";
        m_client.send(ClientMessage{ClientMessage::TaskCancel{*task}});
        endHere(*task);
    } else {
        m_host->cancelAll(std::nullopt);
    }
    m_currentTask.reset();
    setState(std::nullopt);
    if (onKill) {
        onKill();
    }
}

void AgentSession::sendProgress(const ToolProgress& progress)
{
    if (QThread::currentThread() != thread()) {
        m_relay->post([this, progress] { sendProgress(progress); });
        return;
    }
    news();
    m_client.send(ClientMessage{progress});
}

std::function<void(const ToolProgress&)> AgentSession::progressSender()
{
    return [relay = m_relay, this](const ToolProgress& progress) {
        relay->post([this, progress] { sendProgress(progress); });
    };
}

void AgentSession::startWatchingTheDevice(PermissionCenter& permissions)
{
    if (m_watching) {
        return;
    }
    m_watching = true;
    m_lastEnabled = computerSwitch.isEnabled();
    permissions.onChange = [session = QPointer(this)](const DevicePermissions&) {
        if (session) {
            session->m_host->refreshHello(false);
        }
    };
    permissions.startMonitoring();
    QObject::connect(&m_defaults, &SettingsStore::changed, this, [this](const QString&) {
        const bool enabled = computerSwitch.isEnabled();
        if (enabled != m_lastEnabled) {
            m_lastEnabled = enabled;
            m_host->refreshHello(false);
        }
    });
}

void AgentSession::screensChanged()
{
    m_host->refreshHello(false);
}

std::optional<AnimationName> AgentSession::animation(const QString& state)
{
    if (state == QLatin1String("thinking")) {
        return AnimationName::thinking;
    }
    if (state == QLatin1String("working")) {
        return AnimationName::working;
    }
    if (state == QLatin1String("waiting_approval")) {
        return AnimationName::waitingApproval;
    }
    if (state == QLatin1String("done")) {
        return AnimationName::celebrate;
    }
    return AnimationName::confused;
}

std::optional<AnimationName> AgentSession::ending(const std::optional<QString>& status, const QString& summary)
{
    const QString settled = status.value_or(
        summary == QLatin1String("Cancelled") ? QStringLiteral("cancelled") : QStringLiteral("done"));
    if (settled == QLatin1String("done")) {
        return AnimationName::celebrate;
    }
    if (settled == QLatin1String("cancelled")) {
        return std::nullopt;
    }
    return AnimationName::confused;
}

void AgentSession::agentClientDidConnect(AgentTransport&)
{
    // The calls of one sign-in are answered to no other: the service of
    // another account may number its calls the same. Only a digest of the
    // token is kept.
    const QByteArray account
        = QCryptographicHash::hash(m_api.token().value_or(QString()).toUtf8(), QCryptographicHash::Sha256);
    if (m_linkAccount && *m_linkAccount != account) {
        m_host->forgetCalls();
    }
    m_linkAccount = account;
    m_host->connectionRestored();
    m_runLink.linkBack();
    if (onLink) {
        onLink(true);
    }
}

void AgentSession::agentClientDidFailToSend(AgentTransport&, const ClientMessage& message)
{
    if (const auto* result = std::get_if<ToolResult>(&message.payload)) {
        m_host->ledger().park(*result);
    }
}

void AgentSession::agentClientDidDisconnect(AgentTransport&)
{
    m_runLink.linkWent(m_currentTask.has_value());
    if (onLink) {
        onLink(false);
    }
}

void AgentSession::agentClientNeedsSignIn(AgentTransport&)
{
    qCDebug(agentLog) << "the service asks to sign in first";
    if (m_currentTask) {
        // The task's calls stop as at a cancel: nothing runs for a task
        // whose answers cannot reach anybody.
        endHere(*std::exchange(m_currentTask, std::nullopt));
        reportReply(signedOutReply());
        setState(AnimationName::confused);
    }
    if (onNeedsSignIn) {
        onNeedsSignIn();
    }
}

void AgentSession::agentClientDidReceive(AgentTransport&, const ServerMessage& message)
{
    if (const std::optional<QString> task = taskOf(message); task && isCurrent(*task)) {
        m_runLink.heard();
    }
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, ServerMessage::AgentState>) {
                if (isCurrent(payload.task)) {
                    setState(animation(payload.state));
                }
            } else if constexpr (std::is_same_v<T, ToolCall>) {
                news();
                m_host->handle(payload);
            } else if constexpr (std::is_same_v<T, ServerMessage::ApprovalRequest>) {
                m_host->handleApprovalRequest(payload.id, payload.action, payload.risk, payload.preview);
            } else if constexpr (std::is_same_v<T, ServerMessage::TaskDone>) {
                received(payload);
            } else if constexpr (std::is_same_v<T, ServerMessage::AgentConversation>) {
                if (isCurrent(payload.task)) {
                    news();
                    if (onConversation) {
                        onConversation(payload.task, payload.conversation, payload.title);
                    }
                }
            } else if constexpr (std::is_same_v<T, ServerMessage::AgentMessage>) {
                received(payload);
            } else if constexpr (std::is_same_v<T, ServerMessage::Reminder>) {
                if (onReminder) {
                    onReminder(payload.text);
                }
            } else if constexpr (std::is_same_v<T, ServerMessage::CatJob>) {
                if (onCatJob) {
                    onCatJob(payload.jobID, payload.stage);
                }
            } else if constexpr (std::is_same_v<T, ServerMessage::CatReady>) {
                if (onCatReady) {
                    onCatReady(payload.jobID, payload.catID);
                }
            } else if constexpr (std::is_same_v<T, ServerMessage::AccountUpdate>) {
                if (onAccountChanged) {
                    onAccountChanged();
                }
            } else if constexpr (std::is_same_v<T, ServerMessage::Unknown>) {
                receivedOther(message);
            }
        },
        message.payload);
}

void AgentSession::received(const ServerMessage::TaskDone& done)
{
    m_host->taskEnded(done.task);
    if (onTaskEnded) {
        onTaskEnded(done.task);
    }
    if (!isCurrent(done.task)) {
        return;
    }
    qCDebug(agentLog).noquote() << "task" << done.task
                                << (m_finishedStatus ? QStringLiteral("ended: ") + *m_finishedStatus
                                                     : QStringLiteral("ended"));
    if (m_reply.text().isEmpty() && !done.summary.isEmpty()) {
        reportReply(done.summary);
    }
    if (onTaskDone) {
        onTaskDone(done.task, done.conversation);
    }
    setState(ending(m_finishedStatus, done.summary));
    m_currentTask.reset();
    m_finishedStatus.reset();
    m_client.setResumeTask(std::nullopt);
}

void AgentSession::received(const ServerMessage::AgentMessage& message)
{
    if (!isCurrent(message.task)) {
        return;
    }
    news();
    const std::optional<AnswerBound::Kept> kept = m_answerBound.take(m_reply.text(), message.text, message.delta);
    if (!kept) {
        return;
    }
    if (kept->cut) {
        qCWarning(agentLog).noquote() << "task" << message.task << "answered past" << AnswerBound::mostLength
                                      << "characters: the answer is cut there and the rest is not kept";
    }
    if (kept->text) {
        m_reply.assign(*kept->text);
    } else if (kept->delta) {
        m_reply.append(*kept->delta);
    }
    reportReply(m_reply.text());
    if (onAgentMessage) {
        onAgentMessage(message.task, kept->text, kept->delta);
    }
}

void AgentSession::receivedOther(const ServerMessage& message)
{
    if (const auto event = message.computerEvent()) {
        if (const auto* cancel = std::get_if<ComputerEvent::ToolCancel>(&event->value)) {
            m_host->handleCancel(cancel->id, cancel->task);
        } else {
            news();
            if (onComputerStatus) {
                onComputerStatus(std::get<ComputerStatus>(event->value));
            }
        }
    }
    if (const auto event = message.event()) {
        if (const auto* tool = std::get_if<ServerEvent::AgentTool>(&event->value)) {
            if (isCurrent(tool->task)) {
                news();
            }
        } else if (const auto* finished = std::get_if<ServerEvent::TaskFinished>(&event->value)) {
            if (isCurrent(finished->task)) {
                m_finishedStatus = finished->status;
            }
        }
    }
}

} // namespace nemi
