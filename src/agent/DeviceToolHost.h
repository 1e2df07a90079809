#pragma once

#include "agent/ApprovalPresenting.h"
#include "agent/ApprovalQueue.h"
#include "agent/DeviceEnvironment.h"
#include "agent/GuiRelay.h"
#include "agent/SensitiveReads.h"
#include "core/agent/ApprovalCard.h"
#include "core/agent/CallLedger.h"
#include "core/geometry/AnimationName.h"
#include "core/policy/ArgsRedactor.h"
#include "core/policy/PolicyEngine.h"
#include "core/protocol/ClientMessage.h"
#include "core/protocol/ToolCall.h"
#include "core/tools/CallDecision.h"
#include "core/tools/ToolInvocation.h"
#include "core/tools/ToolReply.h"
#include "platform/Timers.h"
#include "tools/AppQuitter.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace nemi {

class ActionLog;
class CancelToken;
class SerialQueue;
class SettingsStore;

// Takes in every tool call the service sends and answers each exactly once:
// calls for another device or without an id leave no trace, a repeated call is
// ignored while it runs and answered from the ledger afterwards (another call
// under a known id is a new call, or ignored while the first runs), an allowed
// call runs on the executor queue, and every path ends in finish(), which
// logs the outcome and sends the one "tool.result" (parked in the ledger's
// outbox while the link is down, replayed when it is back). Between intake
// and run each call is decided (DeviceToolHostDecide.cpp): refused, run, or
// held for the user's consent to computer use or a missing permission
// (DeviceToolHostConsent.cpp) or for an approval card
// (DeviceToolHostApprovals.cpp). Lives on the GUI thread; tool completions
// from other threads come back by a queued call. emergencyStop() may be
// called from any thread.
class DeviceToolHost final : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(ToolReply)>;
    // Runs one call with its token and calls the completion exactly once,
    // on any thread.
    using Execute = std::function<void(const ToolInvocation&, std::shared_ptr<CancelToken>, Completion)>;
    using Send = std::function<bool(const ClientMessage&)>;

    enum class Phase {
        deciding,
        approving, // a card is up for it
        running,
    };

    // How much a call needs the screen: never; always (a computer tool); or
    // it may act on screen because the file it names shows on the Desktop.
    enum class Need {
        none,
        required,
        optional,
    };

    // The arguments judged: acceptable (with the parsed step of a "computer"
    // call), or the answer to send instead.
    using Parsed = std::variant<std::optional<ComputerAction>, ToolReply>;

    // One call in flight.
    struct Pending {
        ToolCall call;
        std::shared_ptr<CancelToken> token;
        std::chrono::steady_clock::time_point started; // monotonic, for the logged duration
        Phase phase = Phase::deciding;
        std::optional<ToolInvocation> invocation;
        std::optional<CallDecision> decision; // its before-row's, once logged
        std::optional<RiskTier> tier;
        bool finished = false;
        // The call came with more argument values than any tool takes, and
        // its arguments were left out unread.
        bool argumentsLeftOut = false;
        // The answer went out as "cancelled" while the tool still ran.
        bool answeredCancelled = false;
    };

    // How long a running tool may still answer after its call was cancelled.
    static constexpr std::chrono::milliseconds cancelGrace{250};
    static constexpr std::size_t cancelledTaskMemory = 32;

    // The redaction salt stored under "Nemi.logSalt"; a missing or empty one
    // is replaced by a new upper-case UUID.
    static QString installSalt(SettingsStore& defaults);
    static inline const QString saltKey = QStringLiteral("Nemi.logSalt");

    struct Parts {
        Send send;
        DeviceEnvironment environment;
        ApprovalPresenting& approval; // outlives the host
        PolicyEngine policy;
        ActionLog& log;
        ArgsRedactor redactor;
        QString home; // the user's home folder, as the policy has it
        SerialQueue& queue;
        SerialQueue& releaseQueue;
        Timers& timers; // the cancel grace; the ledger's and the durations' clock
    };
    explicit DeviceToolHost(Parts parts, QObject* parent = nullptr);
    ~DeviceToolHost() override;

    // Plugged in by start-up: the router's run and supports, the release of
    // held input; the session sets the others.
    Execute execute;
    std::function<bool(const QString&)> supports = [](const QString&) { return true; };
    std::function<void(std::optional<AnimationName>)> onState;
    std::function<void()> releaseHeldInput;
    std::function<bool(const std::optional<QString>&)> isLocalTask = [](const std::optional<QString>&) { return true; };
    // Whether the file a call names shows as an icon on the Desktop.
    std::function<bool(const ToolCall&)> hasPlaceOnScreen = [](const ToolCall&) { return false; };
    // Whether computer use judges the call on the screen (and asks on its
    // own card): the policy's question then goes with the call instead of
    // on a card of its own.
    std::function<bool(const ToolCall&)> judgesOnScreen = [](const ToolCall&) { return false; };
    // The app a "close_app" call would close.
    std::function<AppQuitter::Plan(const ToolCall&)> appToQuit = [](const ToolCall&) {
        return AppQuitter::cannotClose();
    };
    // The longest wait for a missing permission, and how often it is checked.
    double permissionWait = 60.0;
    double permissionPoll = 0.5;

    // Intake of one "tool.call".
    void handle(const ToolCall& call);
    // Runs a decided call on the executor.
    void run(Pending& pending);
    // The one exit of every call: logs, stores and sends its result once.
    void finish(Pending& pending, const ToolReply& reply);
    // Cancels one call: at once, or after the grace while its tool runs.
    void cancel(Pending& pending);
    void markCancelled(const QString& task);
    // "tool.cancel": the call with the id and every call of the task.
    void handleCancel(const std::optional<QString>& id, const std::optional<QString>& task);
    // The session's start and cancel: every call, whatever its task.
    void cancelAll(const std::optional<QString>& task);
    // The kill switch: cancels every token and releases held input. Any thread.
    void emergencyStop();
    // "task.done": the task's approvals end.
    void taskEnded(const QString& task);
    // The link opened again: parked results, then the greeting.
    void connectionRestored();
    // Another sign-in: the calls of the one before are answered again to no
    // one, their parked results never sent, and the late outcomes of those
    // it stopped let go.
    void forgetCalls();
    // A service-side approval request, answered by the policy or the user.
    void handleApprovalRequest(const QString& id, const QString& action, const QString& risk, const QString& preview);

    // The judgement of a call's arguments; reads the newest screenshot's size.
    Parsed parse(const ToolCall& call) const;
    // Whether the call may act on the screen.
    bool screenAllowed(const ToolCall& call, Need need) const;
    // The first permission the call needs that is not granted.
    std::optional<Permission> missingPermission(const QString& tool, Need need) const;
    // The deadline extension a permission wait asks for, in whole seconds.
    std::int64_t permissionExtension() const;

    DeviceHello makeHello() const;
    // Sends the greeting when forced or when it changed since the last one taken.
    void refreshHello(bool force);

    CallLedger& ledger() { return m_ledger; }
    const PolicyEngine& policy() const { return m_policy; }
    // Shared with computer use, whose steps may outlive the host.
    const std::shared_ptr<SensitiveReads>& sensitiveReads() const { return m_sensitiveReads; }
    const std::deque<QString>& cancelledTasks() const { return m_cancelledTasks; }
    std::size_t pendingCount() const { return m_pending.size(); }
    // The call in flight with that id, if any.
    std::shared_ptr<Pending> pending(const QString& id) const { return find(id); }
    // The screen of the newest reply that carried one.
    const std::optional<ScreenMeta>& lastScreen() const { return m_lastScreen; }
    const ApprovalQueue& approvals() const { return m_approvals; }

private:
    // A call waiting on a consent question, with its need.
    struct Waiting {
        std::shared_ptr<Pending> pending;
        Need need;
    };
    // What the host knows of one task: the tools approved once for it,
    // whether computer use was granted or declined, and the calls waiting on
    // its open consent question (none when no question is open).
    struct TaskFacts {
        QSet<QString> approvedTools;
        bool computerGranted = false;
        bool computerDeclined = false;
        std::optional<std::vector<Waiting>> question;
    };
    // What one pass of decide knew when it queued a policy card.
    struct PolicyCard {
        std::shared_ptr<Pending> pending;
        QString summary;
        std::optional<QString> frontmost;
        PolicyDecision decision;
        Need need;
        bool consentOffer;
    };

    void decide(const std::shared_ptr<Pending>& pending);
    Need needOf(const ToolCall& call) const;
    PolicyDecision evaluate(const ToolCall& call, const JSONObject& args, const std::optional<QString>& frontmost);
    void queuePolicyCard(const PolicyCard& card, const QString& cardSummary);
    void policyAnswer(const PolicyCard& card, ApprovalOutcome outcome);

    void askToUseComputer(const std::shared_ptr<Pending>& pending, Need need);
    void consentAnswer(const QString& key, const std::shared_ptr<Pending>& asking, const QString& summary,
        const std::optional<QString>& frontmost, ApprovalOutcome outcome);
    void decideAgain(const QString& key);
    // Closes the task's consent question; the calls that waited on it.
    std::vector<Waiting> takeQuestion(const QString& key);
    void waitForPermission(
        const std::shared_ptr<Pending>& pending, Permission missing, Need need, std::function<void()> then);
    void look(const std::shared_ptr<Pending>& pending, Need need, const std::function<void()>& then,
        std::chrono::steady_clock::time_point deadline);
    void grantComputer(const QString& key);

    void withdrawApproval(const QString& id) { m_approvals.withdraw(id); }
    void cardShown(const ApprovalItem& item);
    // A service's request answered on a card: the card's word is passed on.
    void answerRequest(const QString& id, const QString& action, const QString& preview,
        const PolicyDecision& decision, const QString& word);
    void logRequest(const QString& action, const QString& preview, const QString& decision);

    void refuse(Pending& pending, CallDecision decision, const ToolReply& reply, const QString& summary,
        const std::optional<QString>& app);
    void logBefore(const Pending& pending, CallDecision decision, const QString& summary,
        const std::optional<QString>& app, std::optional<RiskTier> tier);
    // The task's facts; none before the host learnt anything of it.
    const TaskFacts* factsOf(const QString& key) const;
    // Whether the task may use the screen: computer use is on, or the task
    // was granted it.
    bool computerAllowed(const QString& key) const;
    // The tools approved once for the task.
    QSet<QString> approvedTools(const QString& key) const;
    void noteSensitiveRead(const Pending& pending, const ToolReply& reply);
    // A tool's answer, back on the GUI thread: `reply` is what is sent,
    // `actual` what the tool answered before a cancel replaced it.
    void completed(const QString& id, const ToolReply& reply, const ToolReply& actual);
    void recordLateOutcome(Pending& pending, const ToolReply& actual);
    void sendResult(const ToolResult& result);
    std::shared_ptr<Pending> find(const QString& id) const;
    static ToolResult resultOf(const QString& id, const ToolReply& reply);
    static QString taskKey(const ToolCall& call) { return call.task.value_or(QString()); }

    Send m_send;
    DeviceEnvironment m_env;
    PolicyEngine m_policy;
    ActionLog& m_log;
    ArgsRedactor m_redactor;
    SerialQueue& m_queue;
    SerialQueue& m_releaseQueue;
    Timers& m_timers;
    CallLedger m_ledger;
    std::shared_ptr<SensitiveReads> m_sensitiveReads = std::make_shared<SensitiveReads>();

    QString m_home;
    std::shared_ptr<GuiRelay> m_relay;

    std::map<QString, std::shared_ptr<Pending>> m_pending;
    // Calls answered "cancelled" while their tool still runs, kept until the
    // tool's own answer comes back.
    std::map<QString, std::shared_ptr<Pending>> m_lingering;
    std::map<QString, TaskFacts> m_tasks; // by task key
    QSet<QString> m_askedForPermission; // call ids
    std::map<QString, Timers::Token> m_permissionPolls; // by call id
    ApprovalQueue m_approvals;
    std::deque<QString> m_cancelledTasks; // oldest first
    std::map<QString, Timers::Token> m_graceTimers;
    std::optional<DeviceHello> m_lastHello;
    std::optional<ScreenMeta> m_lastScreen;

    std::mutex m_tokenLock; // guards m_tokens
    std::map<QString, std::shared_ptr<CancelToken>> m_tokens;
};

} // namespace nemi
