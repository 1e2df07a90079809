// Preloaded into the test programs that run under Valgrind.
//
// FFmpeg loads libjxl, and with it Highway, whose start-up measures its timer
// with RDTSCP. Valgrind runs that instruction only when the processor's CPUID
// announces it, which many virtual machines do not, and otherwise stops the
// program at load time. This stands in for the measure, which only Highway's
// own benchmarks use.

#include <cstdint>

namespace hwy::platform {

std::uint64_t TimerResolution();

std::uint64_t TimerResolution()
{
    return 1;
}

} // namespace hwy::platform
