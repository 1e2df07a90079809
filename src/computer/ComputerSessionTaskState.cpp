#include "computer/ComputerSession.h"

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

ComputerSession::TaskState::TaskState(QString task, double takeoverThreshold)
    : takeover{takeoverThreshold, std::nullopt}
    , task_(std::move(task))
{
}

std::optional<TaskLease> ComputerSession::TaskState::lease() const
{
    return read(lock_, lease_);
}

void ComputerSession::TaskState::setLease(std::optional<TaskLease> lease)
{
    write(lock_, lease_, std::move(lease));
}

void ComputerSession::TaskState::widenLease(const GuardScope& scope)
{
    editLease([&scope](TaskLease& lease) { lease.apply(scope); });
}

void ComputerSession::TaskState::editLease(const std::function<void(TaskLease&)>& edit)
{
    const std::lock_guard guard(lock_);
    if (lease_) {
        edit(*lease_);
    }
}

std::optional<ScreenMeta> ComputerSession::TaskState::frame() const
{
    return read(lock_, frame_);
}

void ComputerSession::TaskState::setFrame(std::optional<ScreenMeta> frame)
{
    write(lock_, frame_, std::move(frame));
}

std::optional<AppContext> ComputerSession::TaskState::observed() const
{
    return read(lock_, observed_);
}

void ComputerSession::TaskState::setObserved(std::optional<AppContext> observed)
{
    write(lock_, observed_, std::move(observed));
}

std::optional<ComputerStatus> ComputerSession::TaskState::status() const
{
    return read(lock_, status_);
}

void ComputerSession::TaskState::setStatus(std::optional<ComputerStatus> status)
{
    write(lock_, status_, std::move(status));
}

std::optional<ComputerSession::TaskState::Watchdog> ComputerSession::TaskState::watchdog() const
{
    return read(lock_, watchdog_);
}

void ComputerSession::TaskState::setWatchdog(std::optional<Watchdog> watchdog)
{
    write(lock_, watchdog_, std::move(watchdog));
}

std::optional<ComputerSession::TaskState::Watchdog> ComputerSession::TaskState::exchangeWatchdog(
    std::optional<Watchdog> watchdog)
{
    const std::lock_guard guard(lock_);
    return std::exchange(watchdog_, std::move(watchdog));
}

bool ComputerSession::TaskState::ended() const
{
    return read(lock_, ended_);
}

std::optional<ComputerSession::TaskState::Watchdog> ComputerSession::TaskState::finish()
{
    const std::lock_guard guard(lock_);
    ended_ = true;
    // A lease is a value here: dropping it ends it for everyone.
    lease_.reset();
    return watchdog_;
}

} // namespace nemi
