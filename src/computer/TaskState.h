#pragma once

#include "core/computer/LoopWatch.h"
#include "core/computer/TakeoverDetector.h"
#include "core/policy/GuardFacts.h"
#include "core/policy/GuardedAction.h"
#include "core/policy/TaskLease.h"
#include "core/protocol/ComputerStatus.h"
#include "core/protocol/ScreenMeta.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace nemi {

// One agent task's computer use: what was approved, the last screenshot the
// model saw and the app in front then, the service's last status, the hold
// watchdog, the program's window that held the keyboard as the task began,
// and whether the task has ended. Those fields are read and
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
    // Changes the lease in place, under the lock; nothing without one.
    void editLease(const std::function<void(TaskLease&)>& edit);
    // Notes in the lease what a step that went through typed, and the field
    // it composes in when it wrote something.
    void noteTyped(const GuardedAction& guarded);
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
    // The window of this program that held the keyboard as the task began,
    // which has it back when the task ends.
    std::optional<std::int64_t> keyboardHolder() const;
    void setKeyboardHolder(std::optional<std::int64_t> window);
    // Once true, never false again: late calls show no windows for it.
    bool ended() const;

    // Marks the task ended, ends its lease and drops it; the watchdog to
    // cancel, which stays stored.
    std::optional<Watchdog> finish();

    // The roads' own.
    LoopWatch loop;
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
    std::optional<std::int64_t> keyboardHolder_;
    bool ended_ = false;
};

} // namespace nemi
