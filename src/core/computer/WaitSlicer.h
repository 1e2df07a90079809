#pragma once

#include <vector>

namespace nemi {

// Cuts a wait into short slices, so that a stop ends it within one slice.
struct WaitSlicer {
    static constexpr double defaultSlice = 0.05;

    // The seconds clamped to 0 ... 10, in slices of `slice` (at least
    // 0.005 s) with the remainder last; none for no time at all.
    static std::vector<double> slices(double seconds, double slice = defaultSlice);
};

} // namespace nemi
