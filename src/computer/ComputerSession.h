#pragma once

#include "computer/ActionPerformer.h"
#include "computer/ComputerConfig.h"
#include "computer/ComputerDependencies.h"
#include "computer/OrReply.h"
#include "computer/ScreenObserver.h"
#include "computer/SessionWindows.h"
#include "computer/StepAuthorizer.h"
#include "computer/TakeoverWatch.h"
#include "computer/TaskState.h"
#include "platform/ComputerPlatform.h"
#include "core/policy/GuardedAction.h"
#include "core/protocol/ComputerStatus.h"
#include "core/protocol/ToolProgress.h"
#include "system/KeyboardFocus.h"
#include "tools/ComputerExecuting.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

class Accessibility;
class ActionLog;
class DesktopInspection;
class DrawnRegions;
class SyntheticEvents;

// Carries out the computer-use calls of the agent's tasks: "computer" and
// "paste_text", and a task's "open_url" and "open_app". The router hands it
// each call on the executor queue and waits for its one reply; the session
// keeps one state per task, parses the call and sends it down one of three
// roads: observing (screenshots, zooms, where the pointer is), acting
// (pointer, keys, waits, pastes) and opening (links and apps).
//
// At most one task is live: the first call of another task ends every other
// one as if the service had ended it. Ended task ids are kept (the last 16)
// so that late statuses for them are ignored.
//
// The roads are made of parts that each own their state: the screen
// observer (the displays and their epoch, the wait for a still screen,
// screenshots, model pixels to global points), the step authorizer (the
// guard's rounds, the approval card, the lease), the takeover watch (the
// pause for Resume and the hold watchdog) and the session's windows (HUD,
// card, pointer mark); the acting road's hands are the action performer and
// the keyboard focus.
//
// Threads: process on the executor; apply, endTask, killed and resume on the
// GUI thread. Every window is driven through the dependencies' onMain and
// never waited for. Locks: the session's lock guards the task table and the
// ended ids, and is never held while a task state's lock, a part's or the
// held input's is taken: tasks are finished and held input let go after it
// is released.
class ComputerSession final : public ComputerExecuting {
public:
    // Ended task ids kept.
    static constexpr std::size_t endedLimit = 16;

    // What start-up hands the live session: the desktop as the program reads
    // it, the parts of the layers above, and the program's hooks.
    struct LiveParts {
        // What the session reads the screen and sends its input through.
        ComputerPlatform platform;
        std::shared_ptr<DesktopInspection> inspection;
        std::shared_ptr<Accessibility> accessibility;
        std::shared_ptr<ComputerCardPresenting> cards;
        std::shared_ptr<AgentHUDPresenting> hud;
        std::shared_ptr<PointerMarking> pointer;
        HeldInput& held;
        // Runs "open_url" or "open_app" as the plain device tool.
        std::function<ToolReply(const QString& tool, const JSONObject& args)> open;
        // Notes, on the GUI thread, a permission that works only after a restart.
        std::function<void(Permission)> markNeedsRestart;
        std::function<bool()> sensitiveReadsRecent;
        // Whether computer use is switched on, which grants a task's lease
        // without a card; asked on the executor.
        std::function<bool()> startsTasksOnItsOwn;
        // Where the program's own windows draw, for those that keep a whole
        // shape; without it captures read every window's shape.
        std::shared_ptr<const DrawnRegions> drawnRegions;
        // Whether another program holds the keyboard for a password.
        std::shared_ptr<SecureInput> secureInput;
        // The desktop cat's paw; none without a cat.
        std::shared_ptr<PawStriking> cat;
        // Told around each step's input.
        std::shared_ptr<ComputerActivity> activity;
        // Whether the desktop lets synthetic input through (XTest, and
        // AT-SPI on).
        std::function<bool()> inputTrusted;
        // The id of the installed app a name or an id opens, as the safety
        // rules know it.
        std::function<std::optional<QString>(const std::optional<QString>& name, const std::optional<QString>& id)>
            resolveApp;
        // The stored setting that turns shadow mode on; asked at every step,
        // on the executor.
        std::function<bool()> shadowSetting;
    };

    ComputerSession(ComputerDependencies deps, ComputerConfig config);
    ComputerSession(const ComputerSession&) = delete;
    ComputerSession& operator=(const ComputerSession&) = delete;
    ~ComputerSession() override;

    // The session of the running program over the desktop and the platform's
    // pieces, its HUD's Stop running onStop, watching the displays and the
    // workspace; none when the screen cannot be read.
    static std::shared_ptr<ComputerSession> live(LiveParts parts, ActionLog* log, std::function<void()> onStop);

    // Sends a call's progress to the service; set once at start-up, called
    // from the executor.
    std::function<void(const ToolProgress&)> onProgress;

    ToolReply process(const ToolInvocation& invocation, const std::shared_ptr<CancelToken>& cancel) override;

    // The service's status of a task: the HUD follows it, unless the task
    // has ended.
    void apply(const ComputerStatus& status);
    // The service ended a task; the windows go once no task is left. The
    // program's window that held the keyboard as the task began (the chat
    // bar it was asked in) has it back.
    void endTask(const QString& task);
    // The kill switch: every task ends, a takeover pause ends without
    // resuming, the windows go, and the keyboard goes back as above.
    void killed();
    // The HUD's Resume: answers a takeover pause that waits.
    void resume();
    // Lets go of every key and button synthetic input holds.
    void releaseHeldInput();

    // The state of the call's task, made when missing; every other task is
    // finished first. process starts with it.
    std::shared_ptr<TaskState> taskState(const ToolCall& call);

    // The parts, for tests and measures.
    const ComputerDependencies& deps() const { return deps_; }
    const ComputerConfig& config() const { return config_; }
    ScreenObserver& observer() { return observer_; }
    StepAuthorizer& authorizer() { return authorizer_; }
    TakeoverWatch& takeover() { return takeover_; }
    ActionPerformer& performer() { return performer_; }

private:
    // One acting step as its stages fill it in.
    struct Acting;

    // Under the lock.
    void noteEnded(const QString& task);
    void finish(TaskState& state);

    // The observing road. Each road asks the policy's question about the
    // call (none: it had none) with its own.
    ToolReply observe(const GuardedAction& guarded, const ComputerAction& action, const ToolCall& call,
        TaskState& state, CancelToken& cancel, const std::optional<PolicyQuestion>& policy);
    ToolReply screenshot(
        std::optional<std::int64_t> display, TaskState& state, const ScreenObserver::Layout& now, CancelToken& cancel);
    ToolReply zoom(const ZoomCrop& crop, TaskState& state, const ScreenObserver::Layout& now);
    ToolReply pointerPosition(const TaskState& state);

    // The acting road: act runs its stages in turn, and the first that
    // answers ends the step. aim maps the step onto the desktop and checks
    // the app in front; judge authorizes it; aimAgain looks again after the
    // rounds (which may have waited on the person) and at the takeover
    // pause; present shows the step (in shadow mode, answers it) and checks
    // that input may be sent; strike lets the cat tap the target and judges
    // again what lies there after a slow walk; send gives the input;
    // settle waits for the screen; answer tells the model with a fresh
    // screenshot.
    ToolReply act(const GuardedAction& guarded, const ToolCall& call, TaskState& state,
        const std::shared_ptr<CancelToken>& cancel, const std::optional<PolicyQuestion>& policy);
    OrReply<void> aim(Acting& step);
    OrReply<void> judge(Acting& step);
    OrReply<void> aimAgain(Acting& step);
    OrReply<void> present(Acting& step);
    OrReply<void> strike(Acting& step);
    OrReply<void> send(Acting& step);
    OrReply<void> settle(Acting& step);
    ToolReply answer(Acting& step);
    // The step's points on the desktop at the layout; none for a paste.
    OrReply<void> map(Acting& step, const ScreenObserver::Layout& now);
    // The focus guard: the app in front is still the one the last screenshot saw.
    OrReply<void> focusHeld(const TaskState& state);
    // Keys go to the app in front: it takes the keyboard back from this
    // program's windows (the chat bar, a card).
    OrReply<void> keysToFront(const Acting& step, const std::optional<AppContext>& front);
    // The step's input through the performer, the watchdog re-armed before it.
    ActionPerformer::Outcome input(const Acting& step);

    // The opening road.
    ToolReply open(const GuardedAction& guarded, const ToolCall& call, TaskState& state, CancelToken& cancel,
        const std::optional<PolicyQuestion>& policy);

    // What would have been done, over a fresh screenshot; nothing is sent.
    ToolReply shadowAnswer(const GuardedAction& guarded, const std::optional<GuardDecision>& wouldAsk,
        const DisplayInfo& display, TaskState& state);
    // The HUD's title for a step, naming the app in front unless it is this one.
    QString actingTitle(const GuardedAction& guarded, const std::optional<AppContext>& front) const;

    const ComputerDependencies deps_;
    const ComputerConfig config_;
    SessionWindows windows_;
    ScreenObserver observer_;
    StepAuthorizer authorizer_;
    TakeoverWatch takeover_;
    ActionPerformer performer_;
    KeyboardFocus keyboard_;
    std::mutex lock_;
    std::map<QString, std::shared_ptr<TaskState>> states_;
    std::deque<QString> endedTasks_; // oldest first, each once
};

} // namespace nemi
