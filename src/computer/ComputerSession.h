#pragma once

#include "computer/ActionPerformer.h"
#include "computer/ComputerConfig.h"
#include "computer/ComputerDependencies.h"
#include "computer/Waiter.h"
#include "core/computer/AgentHUDState.h"
#include "core/computer/LoopDetector.h"
#include "core/computer/SettleDetector.h"
#include "core/computer/TakeoverDetector.h"
#include "core/policy/ActionGuard.h"
#include "core/policy/GuardedAction.h"
#include "core/policy/TaskLease.h"
#include "core/protocol/ComputerStatus.h"
#include "core/protocol/ScreenMeta.h"
#include "core/protocol/ToolProgress.h"
#include "core/system/DisplayLayout.h"
#include "core/system/ResolvedAction.h"
#include "platform/TextRecognizer.h"
#include "system/KeyboardFocus.h"
#include "tools/ComputerExecuting.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace nemi {

class Accessibility;
class ActionLog;
class DesktopInspection;
class DrawnRegions;
class SyntheticEvents;
class WorkspaceSwitches;

// Carries out the computer-use calls of the agent's tasks: "computer" and
// "paste_text", and a task's "open_url" and "open_app". The router hands it
// each call on the executor queue and waits for its one reply; the session
// keeps one state per task, parses the call and sends it down one of three
// roads: observing (screenshots, zooms, where the pointer is), acting
// (pointer, keys, waits, pastes) and opening (links and apps).
//
// At most one task is live: the first call of another task ends every other
// one as if the service had ended it. Ended task ids are kept (the last 16)
// so that late statuses for them are ignored. The display layout's epoch
// grows whenever the displays or the workspace change, so a step aimed at
// an older screenshot can be refused.
//
// Threads: process on the executor; apply, endTask, killed, resume and
// environmentChanged on the GUI thread. Every window (HUD, card, pointer
// mark) is driven through the dependencies' onMain and never waited for.
// Locks: the session's lock guards the task table, the epochs, the resume
// waiter and the ended ids, and is never held while a task state's lock,
// the held input's or a waiter's is taken: tasks are finished, waiters
// answered and held input let go after it is released.
class ComputerSession final : public ComputerExecuting, public std::enable_shared_from_this<ComputerSession> {
public:
    // Ended task ids kept.
    static constexpr std::size_t endedLimit = 16;
    // The longest screenshot text sent, in Base64 characters.
    static constexpr std::int64_t maxImageLength = 716'800;

    // A building block's outcome: go on with a value, or answer the call at
    // once with the reply.
    template <typename T>
    using Step = std::expected<T, ToolReply>;

    // One screenshot for the model: the JPEG as Base64, where it lies, its
    // grey thumbnail for the loop judge, the app in front when it was taken,
    // and the pointer in its pixels (none when the pointer is on another
    // display).
    struct Shot {
        QString image;
        ScreenMeta meta;
        std::optional<LumaFrame> luma;
        std::optional<AppContext> frontmost;
        std::optional<PixelPoint> cursor;
    };

    // How a wait for the screen to hold still ended: the judge's last word
    // (none without a baseline, or when frames could not be had), and
    // whether the call was stopped meanwhile.
    struct Settling {
        std::optional<SettleStatus> status;
        bool cancelled = false;
    };

    // The wait before a screenshot: shorter than after a step, which has
    // its own effect to wait for.
    static SettleConfig screenshotSettle();

    // What one authorization round knows: the guard's input, the app in
    // front with its page's host, and the app of the topmost window at each
    // target point (global points, in the order of the step's targets).
    struct Facts {
        GuardInput input;
        std::optional<AppContext> frontmost;
        std::vector<std::optional<AppContext>> owners;
        std::vector<GlobalPoint> points;
    };

    // A question the user (or the task's own start) already answered during
    // one call: asked again in a later round, it passes.
    struct Approval {
        GuardReason reason = GuardReason::noLease;
        std::optional<CommitClass> commitClass;
        std::optional<QString> subject;
        GuardScope scope = GuardScope::none();

        bool operator==(const Approval&) const = default;
    };

    // The rounds' word on a step: run it, report in shadow mode what would
    // have been asked, or answer the call with the reply.
    struct Go {
        bool operator==(const Go&) const = default;
    };
    struct WouldAsk {
        GuardDecision decision;

        bool operator==(const WouldAsk&) const = default;
    };
    using Authorization = std::variant<Go, WouldAsk, ToolReply>;

    // The user's answer on a card; a Deny and a card left to time out are
    // both denied.
    enum class Answer { approved, denied, cancelled };

    // One agent task's computer use: what was approved, the last screenshot the
    // model saw and the app in front then, the service's last status, the hold
    // watchdog, and whether the task has ended. Those fields are read and
    // written under the state's lock, one read or write at a time, from the
    // executor and the GUI thread; the rest belongs to the roads, which all run
    // on the executor.
    class TaskState {
    public:
        // The armed hold watchdog: cancelling it keeps it from firing.
        struct Watchdog {
            std::function<void()> cancel;
        };

        TaskState(QString task, double takeoverThreshold);
        TaskState(const TaskState&) = delete;
        TaskState& operator=(const TaskState&) = delete;

        const QString& task() const { return task_; }

        std::optional<TaskLease> lease() const;
        void setLease(std::optional<TaskLease> lease);
        // An approved app, host or first click joins the lease; nothing
        // before the task has one.
        void widenLease(const GuardScope& scope);
        std::optional<ScreenMeta> frame() const;
        void setFrame(std::optional<ScreenMeta> frame);
        std::optional<AppContext> observed() const;
        void setObserved(std::optional<AppContext> observed);
        std::optional<ComputerStatus> status() const;
        void setStatus(std::optional<ComputerStatus> status);
        std::optional<Watchdog> watchdog() const;
        void setWatchdog(std::optional<Watchdog> watchdog);
        // Stores the watchdog and hands back the one it replaces, in one step.
        std::optional<Watchdog> exchangeWatchdog(std::optional<Watchdog> watchdog);
        // Changes the lease in place, under the lock; nothing without one.
        void editLease(const std::function<void(TaskLease&)>& edit);
        // Once true, never false again: late calls show no windows for it.
        bool ended() const;

        // Marks the task ended, ends its lease and drops it; the watchdog to
        // cancel, which stays stored.
        std::optional<Watchdog> finish();

        // The roads' own.
        LoopDetector loop;
        TakeoverDetector takeover;
        std::optional<AppContext> decidedFront; // the app in front at the last authorization

    private:
        const QString task_;
        mutable std::mutex lock_;
        std::optional<TaskLease> lease_;
        std::optional<ScreenMeta> frame_;
        std::optional<AppContext> observed_;
        std::optional<ComputerStatus> status_;
        std::optional<Watchdog> watchdog_;
        bool ended_ = false;
    };

    // The displays now and the epoch they belong to.
    struct Layout {
        DisplayLayout layout;
        std::int64_t epoch = 0;
    };

    // What start-up hands the live session: the desktop as the program reads
    // it, the parts of the layers above, and the program's hooks.
    struct LiveParts {
        std::shared_ptr<DesktopInspection> inspection;
        std::shared_ptr<Accessibility> accessibility;
        // Reads the text around a point (the program's text reader).
        std::shared_ptr<TextRecognizer> recognizer;
        // The one source of synthetic input, which the keyboard layout
        // lends spare keys through.
        std::shared_ptr<SyntheticEvents> events;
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
    };

    ComputerSession(ComputerDependencies deps, ComputerConfig config);
    ComputerSession(const ComputerSession&) = delete;
    ComputerSession& operator=(const ComputerSession&) = delete;
    ~ComputerSession() override;

    // The session of the running program over the desktop Qt draws on, its
    // HUD's Stop running onStop, watching the displays and the workspace;
    // none when the screen cannot be read.
    static std::shared_ptr<ComputerSession> live(LiveParts parts, ActionLog* log, std::function<void()> onStop);

    // Sends a call's progress to the service; set once at start-up, called
    // from the executor.
    std::function<void(const ToolProgress&)> onProgress;

    ToolReply process(const ToolInvocation& invocation, const std::shared_ptr<CancelToken>& cancel) override;

    // The service's status of a task: the HUD follows it, unless the task
    // has ended.
    void apply(const ComputerStatus& status);
    // The service ended a task; the windows go once no task is left.
    void endTask(const QString& task);
    // The kill switch: every task ends, a takeover pause ends without
    // resuming, and the windows go.
    void killed();
    // The HUD's Resume: answers a takeover pause that waits.
    void resume();
    // The displays changed, or the workspace did (spaceChanged).
    void environmentChanged(bool spaceChanged);
    // Connects the displays' and the workspace's changes to
    // environmentChanged; once, later calls do nothing. GUI thread.
    void startWatching(std::shared_ptr<WorkspaceSwitches> workspaces);

    // The state of the call's task, made when missing; every other task is
    // finished first. process starts with it.
    std::shared_ptr<TaskState> taskState(const ToolCall& call);
    Layout currentLayout();
    // Shows the HUD for a live task, with its last status's step counter.
    void hud(const QString& title, AgentHUDState::Phase phase, const TaskState& state);
    // Model pixels of any step turned into global points on the display of
    // the task's last screenshot: nothing for a step without points; a
    // reply when there is no screenshot, it belongs to an older layout (a
    // fresh one then, and the step is not done) or a point is off it.
    Step<std::optional<ResolvedAction>> mapping(const ComputerAction& action, TaskState& state, const Layout& now);
    // A 64 x 40 grey picture of the display now; none on any failure.
    std::optional<LumaFrame> thumbnail(const DisplayInfo& display);
    // Waits until the screen holds still after the baseline, at most the
    // configuration's maxWait; without a baseline only a short pause.
    Settling settle(const std::optional<LumaFrame>& baseline, const DisplayInfo& display, const SettleConfig& config,
        CancelToken& cancel);
    // One picture of the display for the model, the taint of what it shows
    // recorded; the callers store it as the task's frame.
    Step<Shot> shoot(const DisplayInfo& display, std::int64_t epoch, TaskState& state);
    // The app in front, with its page's host when it is a browser.
    std::optional<AppContext> frontmostContext();
    ToolReply captureFailure(const CaptureFailure& failure);
    // "Other displays: ..." for every display but `except`; empty for none.
    static QString displayList(const DisplayLayout& layout, std::optional<std::int64_t> except);
    // The display of the front app's window, else the pointer's, else the
    // main one. The layout holds at least one display.
    DisplayInfo preferredDisplay(const DisplayLayout& layout);
    // The display the task's screenshots show.
    DisplayInfo shotDisplay(const TaskState& state, const DisplayLayout& layout);
    // The pointer's cell in a thumbnail of the display; none off it.
    std::optional<CellPoint> cursorCell(const DisplayInfo& display);

    // Judges the step on fresh facts in up to maxDecisionRounds rounds,
    // asking the user when the guard asks and widening the task's lease
    // after each yes. resolved: the step's points mapped to global points.
    Authorization authorize(const GuardedAction& guarded, const std::optional<ResolvedAction>& resolved,
        const ToolCall& call, TaskState& state, CancelToken& cancel);
    // Everything the guard judges the step by, read now; a fact that cannot
    // be read stays absent.
    Facts gather(const GuardedAction& guarded, const std::optional<ResolvedAction>& resolved, const ToolCall& call,
        TaskState& state);
    // The text on the display the task's screenshots show; none when screen
    // text is not read or nothing could be.
    std::optional<QString> pageText(const TaskState& state);
    // Records an answered question in the task's lease.
    void grant(const GuardDecision& decision, const Facts& facts, const ToolCall& call, TaskState& state);
    // The lease keys of the apps in view, first seen first, the program's
    // own left out.
    QStringList bundlesInView(const Facts& facts) const;
    // The web hosts in view, as found.
    QStringList hostsInView(const Facts& facts) const;
    // What the card shows: a marked crop around the point of a one-off
    // question, else the whole display; null when nothing could be taken.
    QImage cardImage(const GuardDecision& decision, const Facts& facts, const TaskState& state);
    // Shows the card and waits for the user, the card's time-out or the
    // call's cancel token.
    Answer ask(const GuardDecision& decision, const GuardedAction& guarded, const Facts& facts, const ToolCall& call,
        TaskState& state, CancelToken& cancel);

    // Lets go of every key and button synthetic input holds, through the
    // input, and of the keys lent for characters the keyboard lacks.
    void releaseHeldInput();
    // The takeover pause's wait for Resume (true) or the kill switch
    // (false), at most `timeout` seconds or until the token is cancelled.
    // `shown` tells the person once a Resume would be heard, so one pressed
    // at once is not lost.
    Waiter<bool>::Result awaitResume(double timeout, CancelToken& cancel, const std::function<void()>& shown = {});

    // Whether a press may land at a global point: never on this program's
    // windows or an app computer use must not drive.
    bool mayPress(GlobalPoint at) const;
    // Notes what a successful step typed in the task's lease.
    void noteTyped(const GuardedAction& guarded, TaskState& state) const;
    // The sentence of a step done: what was done, at the model's pixels, and
    // how the screen took it.
    static QString done(const GuardedAction& guarded, const std::vector<PixelPoint>& points,
        const std::optional<SettleStatus>& status);
    // None when the pointer is where the last step left it (within the
    // threshold); else the step waits for Resume, and the reply ends it.
    std::optional<ToolReply> takeoverCheck(const ToolCall& call, TaskState& state, CancelToken& cancel);
    // Around a step's input: a mouse down arms the hold watchdog, a mouse up
    // disarms it, and any other step re-arms one that is pending. running:
    // before the input rather than after it.
    void holdWatch(const GuardedAction& guarded, TaskState& state, bool running);
    // (Re)starts the task's hold watchdog: what synthetic input holds is let
    // go mouseHoldLimit seconds from now.
    void arm(TaskState& state);
    // The waits after a step's input: the screen gets at most maxWait.
    static SettleConfig stepSettle(double maxWait);

    const ComputerDependencies& deps() const { return deps_; }
    const ComputerConfig& config() const { return config_; }
    const ActionGuard& guardian() const { return guardian_; }
    // The acting road's hands, over the dependencies' input, clock, held
    // input, layout and clipboard, with the configured timing.
    ActionPerformer& performer() { return performer_; }

private:
    // Under the lock.
    void noteEnded(const QString& task);
    void finish(TaskState& state);
    void putAway();

    ToolReply observe(const GuardedAction& guarded, const ComputerAction& action, const ToolCall& call,
        TaskState& state, const std::shared_ptr<CancelToken>& cancel);
    ToolReply screenshot(std::optional<std::int64_t> display, TaskState& state, const Layout& now, CancelToken& cancel);
    ToolReply zoom(const ZoomCrop& crop, const ScreenMeta& frame, const DisplayInfo& display, TaskState& state);
    void recordTaint(const QImage& image, const std::optional<AppContext>& frontmost, TaskState& state);
    // One row of the action log for a judged step.
    void logGuarded(const QString& decision, const GuardDecision& guarded, const ToolCall& call);
    // The front app's name for a card; none for the program's own windows.
    std::optional<QString> cardAppName(const std::optional<AppContext>& frontmost) const;
    bool isOwnApp(const AppContext& app) const;
    ToolReply act(const GuardedAction& guarded, const ToolCall& call, TaskState& state,
        const std::shared_ptr<CancelToken>& cancel);
    ToolReply open(const GuardedAction& guarded, const ToolCall& call, TaskState& state,
        const std::shared_ptr<CancelToken>& cancel);
    // The focus guard: the app in front is still the one the last screenshot saw.
    std::optional<ToolReply> focusLost(const TaskState& state);
    // What would have been done, over a fresh screenshot; nothing is sent.
    ToolReply shadowAnswer(const GuardedAction& guarded, const std::optional<GuardDecision>& wouldAsk,
        const DisplayInfo& display, TaskState& state);
    // The HUD's title for a step, naming the app in front unless it is this one.
    QString actingTitle(const GuardedAction& guarded, const std::optional<AppContext>& front) const;
    // The cat taps the step's target; a reply when the step must not go on.
    std::optional<ToolReply> strike(const GuardedAction& guarded, const std::vector<GlobalPoint>& points,
        const ToolCall& call, TaskState& state, const std::shared_ptr<CancelToken>& cancel);
    // The step's input, the watchdog re-armed before it.
    ActionPerformer::Outcome send(const GuardedAction& guarded, const std::vector<GlobalPoint>& points,
        TaskState& state, const std::shared_ptr<CancelToken>& cancel);
    // The screenshot after a Resume: the step that was to run is not run.
    ToolReply resumed(TaskState& state);
    // The display the step's screenshot is taken of once the layout may have
    // changed: the same id in the new layout, else the one chosen before.
    static DisplayInfo sameDisplay(const DisplayInfo& chosen, const Layout& now);
    // The shot's picture, place, app in front and pointer on the reply.
    static ToolReply withShot(ToolReply reply, Shot shot);
    // The settle status's word on the screen, when it has one.
    static void applySettling(ToolReply& reply, const std::optional<SettleStatus>& status);

    const ComputerDependencies deps_;
    const ComputerConfig config_;
    const ActionGuard guardian_;
    ActionPerformer performer_;
    KeyboardFocus keyboard_;
    std::mutex lock_;
    std::map<QString, std::shared_ptr<TaskState>> states_;
    std::optional<EpochTracker> epochs_;
    std::shared_ptr<Waiter<bool>> resumeWaiter_;
    std::deque<QString> endedTasks_; // oldest first, each once
    // The watched changes' connections live as long as this, on the GUI thread.
    std::unique_ptr<QObject> watching_;
    std::shared_ptr<WorkspaceSwitches> workspaces_;
};

} // namespace nemi
