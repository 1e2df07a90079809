#include "core/computer/WaitSlicer.h"

#include "core/protocol/ComputerLimits.h"

#include <algorithm>

namespace nemi {

namespace {

constexpr double negligible = 1e-9;
constexpr double shortestSlice = 0.005;

} // namespace

std::vector<double> WaitSlicer::slices(double seconds, double slice)
{
    // Written so that NaN waits for nothing rather than looping.
    if (!(seconds > negligible)) {
        return {};
    }
    const double each = slice > shortestSlice ? slice : shortestSlice;
    std::vector<double> found;
    for (double rest = std::min(seconds, ComputerLimits::maxSeconds); rest > negligible; rest -= each) {
        found.push_back(std::min(rest, each));
    }
    return found;
}

} // namespace nemi
