#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace nemi::bench {

// The CPU time of each pass of a benchmark's loop, for the median and the
// slow tail that the loop's mean hides: a streamed piece that adds a line
// costs far more than one that does not.
class PieceTimes {
public:
    void start() { started_ = now(); }
    void stop() { times_.push_back(now() - started_); }

    // The median and the 90th percentile, in milliseconds, as counters.
    void report(benchmark::State& state)
    {
        if (times_.empty()) {
            return;
        }
        std::ranges::sort(times_);
        state.counters["median ms"] = times_[times_.size() / 2] * 1e3;
        state.counters["p90 ms"] = times_[times_.size() * 9 / 10] * 1e3;
    }

private:
    static double now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    }

    std::vector<double> times_;
    double started_ = 0;
};

} // namespace nemi::bench
