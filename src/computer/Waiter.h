#pragma once

#include "platform/CancelToken.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace nemi {

// One answer awaited across threads: an approval card's, or the Resume that
// ends a takeover pause. The first value offered is the answer; later offers
// only wake the waiter. A wait ends with the value, at its time-out, or at
// once when the call's token is cancelled, unless a value came first.
// Deadlines are on the monotonic clock, so a change of the wall clock
// neither cuts a wait short nor stretches it.
//
// Any thread may offer or wait. Lock order: the waiter's lock may be held
// while the token's is taken briefly, never the reverse (the token runs its
// handlers, and so the wake-up, outside its lock).
template <typename T>
class Waiter {
public:
    struct Result {
        enum class Kind { value, timedOut, cancelled };

        Kind kind = Kind::timedOut;
        std::optional<T> value; // with Kind::value only

        static Result of(T value) { return {Kind::value, std::move(value)}; }
        static Result timedOut() { return {Kind::timedOut, std::nullopt}; }
        static Result cancelled() { return {Kind::cancelled, std::nullopt}; }

        bool operator==(const Result&) const = default;
    };

    void offer(T value)
    {
        {
            const std::lock_guard lock(state_->lock);
            if (!state_->value) {
                state_->value = std::move(value);
            }
        }
        state_->changed.notify_all();
    }

    // A time-out that is not positive (or NaN) only reads what is there.
    Result wait(double timeout, CancelToken& cancel)
    {
        // Stays on the token after the wait; holds the state weakly.
        cancel.onCancel([weak = std::weak_ptr<State>(state_)] {
            if (const std::shared_ptr<State> state = weak.lock()) {
                {
                    const std::lock_guard lock(state->lock);
                    state->woken = true;
                }
                state->changed.notify_all();
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + bounded(timeout);
        std::unique_lock lock(state_->lock);
        for (;;) {
            if (state_->value) {
                return Result::of(*state_->value);
            }
            if (state_->woken || cancel.isCancelled()) {
                return Result::cancelled();
            }
            if (state_->changed.wait_until(lock, deadline) == std::cv_status::timeout) {
                if (state_->value) {
                    return Result::of(*state_->value);
                }
                return state_->woken || cancel.isCancelled() ? Result::cancelled() : Result::timedOut();
            }
        }
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        std::optional<T> value;
        bool woken = false; // the token was cancelled
    };

    static std::chrono::steady_clock::duration bounded(double timeout)
    {
        // Longer waits are cut to a year, so the deadline cannot overflow.
        constexpr double longest = 365.0 * 24 * 3600;
        const double seconds = timeout > 0 ? (timeout < longest ? timeout : longest) : 0;
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace nemi
