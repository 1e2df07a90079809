#pragma once

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nemi {

// Motion that is integrated or sampled in small steps takes 240 of them per
// second, so the outcome does not hang on the frame rate; never fewer than `least`.
inline std::int64_t substeps(double seconds, std::int64_t least)
{
    return std::max<std::int64_t>(truncatedInt64(std::ceil(seconds * 240)).value_or(least), least);
}

} // namespace nemi
