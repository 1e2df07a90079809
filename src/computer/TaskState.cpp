#include "computer/TaskState.h"

#include "core/policy/ActionGuard.h"

#include <algorithm>

namespace nemi {

namespace {

template <typename T>
T read(std::mutex& lock, const T& field)
{
    const std::lock_guard guard(lock);
    return field;
}

template <typename T>
void write(std::mutex& lock, T& field, T value)
{
    const std::lock_guard guard(lock);
    field = std::move(value);
}

} // namespace

TaskState::TaskState(QString task, double takeoverThreshold)
    : takeover{takeoverThreshold, std::nullopt}
    , task_(std::move(task))
{
}

std::optional<TaskLease> TaskState::lease() const
{
    return read(lock_, lease_);
}

void TaskState::setLease(std::optional<TaskLease> lease)
{
    write(lock_, lease_, std::move(lease));
}

void TaskState::widenLease(const GuardScope& scope)
{
    editLease([&scope](TaskLease& lease) { lease.apply(scope); });
}

void TaskState::editLease(const std::function<void(TaskLease&)>& edit)
{
    const std::lock_guard guard(lock_);
    if (lease_) {
        edit(*lease_);
    }
}

void TaskState::noteTyped(const GuardedAction& guarded)
{
    const std::optional<QString> piece = guarded.typedPiece();
    if (!piece) {
        return;
    }
    const bool writes = std::ranges::any_of(*piece, [](QChar c) { return !c.isSpace(); });
    const std::optional<QString> compose = writes ? ActionGuard::composeKey(decidedFront) : std::nullopt;
    editLease([&](TaskLease& lease) {
        lease.noteTyped(*piece);
        if (compose) {
            lease.noteComposing(*compose);
        }
    });
}

std::optional<ScreenMeta> TaskState::frame() const
{
    return read(lock_, frame_);
}

void TaskState::setFrame(std::optional<ScreenMeta> frame)
{
    write(lock_, frame_, std::move(frame));
}

std::optional<AppContext> TaskState::observed() const
{
    return read(lock_, observed_);
}

void TaskState::setObserved(std::optional<AppContext> observed)
{
    write(lock_, observed_, std::move(observed));
}

std::optional<ComputerStatus> TaskState::status() const
{
    return read(lock_, status_);
}

void TaskState::setStatus(std::optional<ComputerStatus> status)
{
    write(lock_, status_, std::move(status));
}

std::optional<TaskState::Watchdog> TaskState::watchdog() const
{
    return read(lock_, watchdog_);
}

void TaskState::setWatchdog(std::optional<Watchdog> watchdog)
{
    write(lock_, watchdog_, std::move(watchdog));
}

std::optional<TaskState::Watchdog> TaskState::exchangeWatchdog(std::optional<Watchdog> watchdog)
{
    const std::lock_guard guard(lock_);
    return std::exchange(watchdog_, std::move(watchdog));
}

std::optional<std::int64_t> TaskState::keyboardHolder() const
{
    return read(lock_, keyboardHolder_);
}

void TaskState::setKeyboardHolder(std::optional<std::int64_t> window)
{
    write(lock_, keyboardHolder_, window);
}

bool TaskState::ended() const
{
    return read(lock_, ended_);
}

std::optional<TaskState::Watchdog> TaskState::finish()
{
    const std::lock_guard guard(lock_);
    ended_ = true;
    // A lease is a value here: dropping it ends it for everyone.
    lease_.reset();
    return watchdog_;
}

} // namespace nemi
