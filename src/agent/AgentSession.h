#pragma once

#include "agent/ComputerSwitch.h"
#include "agent/DeviceToolHost.h"
#include "agent/RunLinkWatch.h"
#include "core/chat/AnswerBound.h"
#include "core/chat/GrowingText.h"
#include "core/geometry/AnimationName.h"
#include "core/protocol/ComputerStatus.h"
#include "service/AgentTransport.h"
#include "service/NemiAPI.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace nemi {

class ActionLog;
class PermissionCenter;
class SettingsStore;
class SerialQueue;
class Timers;

// Joins the service's agent to the app: starts and cancels the user's tasks,
// turns every message of the agent link into tool-host calls and callbacks,
// and keeps the device's greeting current while permissions, the computer-use
// setting and the screens change. A task whose link went is given up when the
// service does not carry it on once the link is back (RunLinkWatch): it ends
// as one that could not reach the service. It knows no views: all it tells
// the app goes through the callbacks below, which start-up sets once. One
// session lives for the whole process, on the GUI thread.
class AgentSession final : public QObject, public AgentClientDelegate {
    Q_OBJECT

public:
    struct Parts {
        NemiAPI api;
        AgentTransport& transport;
        // The computer as tests give it, or what the live environment reads
        // it through (its switch is this session's).
        std::variant<DeviceEnvironment, DeviceEnvironment::Desktop> device;
        ApprovalPresenting& approval; // outlives the session
        ActionLog& log;
        SettingsStore& defaults;
        SerialQueue& queue;
        SerialQueue& releaseQueue;
        Timers& timers;
        QString home;
        // The tool policy the host judges calls by, with its places (Nemi's
        // own folders, the Trash's, the XDG folders and hidden places' links).
        PolicyEngine policy;
    };

    static inline const QString rememberedToolsKey = QStringLiteral("Nemi.rememberedTools");

    explicit AgentSession(Parts parts, QObject* parent = nullptr);
    ~AgentSession() override;

    // Cancels the running task, starts a new one and answers its id, also
    // when it could not be sent (then the pose is already `confused`).
    QString start(const QString& prompt, const std::optional<QString>& conversation);
    // Stops the current task; safe while idle.
    void cancel();
    // Any thread: reaches the GUI thread by a queued call.
    void sendProgress(const ToolProgress& progress);
    // sendProgress for work that may outlive the session: what it is handed
    // once the session is gone is dropped.
    std::function<void(const ToolProgress&)> progressSender();
    // Once, after the graph is built; later calls do nothing.
    void startWatchingTheDevice(PermissionCenter& permissions);
    // The displays were added, removed or moved.
    void screensChanged();

    const std::optional<QString>& currentTask() const { return m_currentTask; }
    DeviceToolHost& host() { return *m_host; }
    ComputerSwitch computerSwitch;

    std::function<void(std::optional<AnimationName>)> onState;
    std::function<void()> onNews;
    std::function<void()> onKill;
    std::function<void(const QString&)> onReply;
    std::function<void(const QString& task, const std::optional<QString>& text, const std::optional<QString>& delta)>
        onAgentMessage;
    std::function<void(const QString& task, const QString& conversation, const QString& title)> onConversation;
    // The task's answer is over: the service said the task is done (with its
    // chat), or it ended here first (stopped, replaced, given up, signed out).
    std::function<void(const QString& task, const std::optional<QString>& conversation)> onTaskDone;
    std::function<void(const QString&)> onReminder;
    std::function<void(const QString& job, const QString& stage)> onCatJob;
    std::function<void(const QString& job, const QString& cat)> onCatReady;
    std::function<void()> onAccountChanged;
    std::function<void()> onNeedsSignIn;
    // The agent socket opened (true) or went, dropped or never opened (false).
    std::function<void(bool open)> onLink;
    std::function<void(const ComputerStatus&)> onComputerStatus;
    std::function<void(const QString& task)> onTaskEnded;

    // The pose of an "agent.state" state word, and the pose a task ends in.
    static std::optional<AnimationName> animation(const QString& state);
    static std::optional<AnimationName> ending(const std::optional<QString>& status, const QString& summary);

    static QString signedOutReply() { return QStringLiteral("You've been signed out. Sign in to keep chatting."); }

    void agentClientDidConnect(AgentTransport& client) override;
    void agentClientDidReceive(AgentTransport& client, const ServerMessage& message) override;
    void agentClientDidFailToSend(AgentTransport& client, const ClientMessage& message) override;
    void agentClientDidDisconnect(AgentTransport& client) override;
    void agentClientNeedsSignIn(AgentTransport& client) override;

private:
    void setState(std::optional<AnimationName> pose);
    void reportReply(const QString& text);
    void news();
    // The task ends here, before the service said it was done: its calls
    // stop and its answer is over.
    void endHere(const QString& task);
    // The service did not carry the task on after the link came back.
    void giveUp();
    void received(const ServerMessage::TaskDone& done);
    void received(const ServerMessage::AgentMessage& message);
    void receivedOther(const ServerMessage& message);
    bool isCurrent(const QString& task) const { return m_currentTask && *m_currentTask == task; }

    NemiAPI m_api;
    AgentTransport& m_client;
    SettingsStore& m_defaults;
    std::unique_ptr<DeviceToolHost> m_host;
    std::shared_ptr<GuiRelay> m_relay;
    RunLinkWatch m_runLink;
    std::optional<QString> m_currentTask;
    // The sign-in the link last opened with, as a digest of its token.
    std::optional<QByteArray> m_linkAccount;
    std::optional<QString> m_finishedStatus;
    GrowingText m_reply;
    AnswerBound m_answerBound;
    bool m_lastEnabled = false;
    bool m_watching = false;
};

} // namespace nemi
