#pragma once

#include <chrono>
#include <functional>

namespace nemi {

// Seconds of a monotonic clock, passed in so that budgets and cache lives run
// on a manual clock in tests.
using Uptime = std::function<double()>;

inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace nemi
