#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace nemi {

// Hands one value from work on another thread to a thread that waits for it
// with a deadline. Shared (as a shared_ptr) by both sides: a value put after
// the waiter gave up stays in the box and is dropped with it.
template <typename T>
class LockedBox {
public:
    void put(T value)
    {
        {
            const std::lock_guard lock(mutex_);
            value_ = std::move(value);
        }
        filled_.notify_all();
    }

    std::optional<T> value() const
    {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    // The value once it is there, or nothing when the time is up first.
    std::optional<T> waitFor(std::chrono::duration<double> timeout) const
    {
        std::unique_lock lock(mutex_);
        filled_.wait_for(lock, timeout, [this] { return value_.has_value(); });
        return value_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable filled_;
    std::optional<T> value_;
};

} // namespace nemi
