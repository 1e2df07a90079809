#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace nemi {

// The integer part of a double, or none when it is not finite or does not fit:
// a plain cast of such a value is undefined behaviour.
inline std::optional<std::int64_t> truncatedInt64(double value)
{
    // 2^63 is exactly representable; every double below it fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace nemi
