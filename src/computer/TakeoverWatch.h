#pragma once

#include "computer/ComputerConfig.h"
#include "computer/ComputerDependencies.h"
#include "computer/Waiter.h"
#include "core/policy/GuardedAction.h"
#include "core/protocol/ToolCall.h"
#include "core/protocol/ToolProgress.h"
#include "core/tools/ToolReply.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

class ScreenObserver;
class SessionWindows;
class TaskState;

// The two guards around each input step. The takeover pause holds a step
// back once the person has moved the pointer from where our last step left
// it, until they press Resume (the step is then not run, and the model gets
// a fresh screenshot), the pause times out, or the kill switch ends it. The
// hold watchdog lets go of what our input holds once the agent has stopped
// acting for a while after a mouse down.
//
// Threads: check and holdWatch run on the executor (check blocks it while
// the pause waits); resume and stop on the GUI thread; the watchdog fires on
// the hold timers' own thread. The watch's lock guards the pause's waiter
// alone and is never held while the waiter's lock is taken.
class TakeoverWatch {
public:
    TakeoverWatch(const ComputerDependencies& deps, const ComputerConfig& config, ScreenObserver& observer,
        SessionWindows& windows, const std::function<void(const ToolProgress&)>& progress);
    TakeoverWatch(const TakeoverWatch&) = delete;
    TakeoverWatch& operator=(const TakeoverWatch&) = delete;

    // None when the pointer is where the last step left it (within the
    // threshold); else the step waits for Resume, and the reply ends it.
    std::optional<ToolReply> check(const ToolCall& call, TaskState& state, CancelToken& cancel);
    // The HUD's Resume: answers a pause that waits.
    void resume();
    // The kill switch: a pause that waits ends without resuming.
    void stop();
    // The pause's wait for Resume (true) or the kill switch (false), at most
    // `timeout` seconds or until the token is cancelled. `shown` tells the
    // person once a Resume would be heard, so one pressed at once is not lost.
    Waiter<bool>::Result awaitResume(double timeout, CancelToken& cancel, const std::function<void()>& shown = {});

    // Around a step's input: a mouse down arms the hold watchdog, a mouse up
    // disarms it, and any other step re-arms one that is pending. running:
    // before the input rather than after it.
    void holdWatch(const GuardedAction& guarded, TaskState& state, bool running);

private:
    // The screenshot after a Resume: the step that was to run is not run.
    ToolReply resumed(TaskState& state);
    // (Re)starts the task's hold watchdog: what synthetic input holds is let
    // go mouseHoldLimit seconds from now.
    void arm(TaskState& state);

    const ComputerDependencies& deps_;
    const ComputerConfig& config_;
    ScreenObserver& observer_;
    SessionWindows& windows_;
    const std::function<void(const ToolProgress&)>& progress_;
    std::mutex lock_;
    std::shared_ptr<Waiter<bool>> resumeWaiter_;
    // A watchdog that fires after the watch is gone lets nothing go.
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace nemi
