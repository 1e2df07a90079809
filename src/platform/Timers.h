#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace nemi {

// One-shot timers on the GUI thread, so code that waits (pings, back-off)
// runs on a manual clock in tests.
class Timers {
public:
    using Token = std::uint64_t;

    virtual ~Timers() = default;

    // Runs work once after the delay; the token cancels it.
    virtual Token schedule(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    // Cancelling work that ran or was cancelled already does nothing.
    virtual void cancel(Token token) = 0;
    // A monotonic clock.
    virtual std::chrono::steady_clock::time_point now() const = 0;
};

} // namespace nemi
