#pragma once

#include "platform/ComputerClock.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace nemi::test {

// Time moves only by the waits and by the test; the test may change the
// world at a time through onTime, which each wait calls with the time it
// ends at. Any thread.
class SteppedClock : public ComputerClock {
public:
    explicit SteppedClock(double start = 0)
        : time_(start)
    {
    }

    double now() override
    {
        const std::lock_guard lock(mutex_);
        return time_;
    }
    bool wait(const CancelToken& cancel, double seconds) override
    {
        std::function<void(double)> hook;
        double at = 0;
        {
            const std::lock_guard lock(mutex_);
            time_ += seconds;
            at = time_;
            ++waits;
            hook = onTime;
        }
        if (hook) {
            hook(at);
        }
        return cancel.isCancelled();
    }
    void advance(double seconds)
    {
        const std::lock_guard lock(mutex_);
        time_ += seconds;
    }
    void setTime(double time)
    {
        const std::lock_guard lock(mutex_);
        time_ = time;
    }

    std::function<void(double)> onTime;
    std::atomic<int> waits = 0;

private:
    std::mutex mutex_;
    double time_;
};

} // namespace nemi::test
