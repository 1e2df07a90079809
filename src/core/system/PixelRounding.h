#pragma once

#include "core/Numeric.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace nemi {

// A picture's side from a size in pixels: rounded half away from zero, at
// least 1, and the largest integer for a size beyond it.
inline std::int64_t roundedSide(double side)
{
    if (std::isnan(side)) {
        return 1;
    }
    const std::int64_t rounded = truncatedInt64(std::round(side)).value_or(
        side > 0 ? std::numeric_limits<std::int64_t>::max() : 1);
    return rounded < 1 ? 1 : rounded;
}

} // namespace nemi
