#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace nemi {

// How the caller of a tool stops it. Shared (as a shared_ptr) by whoever may
// cancel and the work that runs; any thread may cancel, read or wait.
// Handlers never run under the token's lock, so a handler may take other
// locks, cancel other tokens or post to other threads.
class CancelToken {
public:
    using Handler = std::function<void()>;

    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    bool isCancelled() const;

    // Runs the handler once when the token is cancelled: at once, on the
    // calling thread, when it already is. Code that sleeps on a condition of
    // its own registers a handler that wakes it.
    void onCancel(Handler handler);

    // True only for the call that cancelled; that call wakes every waiter
    // and then runs the handlers in the order they were registered.
    bool cancel();

    // Sleeps until the token is cancelled or the time is up; true when it is
    // cancelled. A time that is not positive only reads the state.
    bool wait(std::chrono::duration<double> timeout) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_cancelled = false;
    std::vector<Handler> m_handlers;
};

} // namespace nemi
