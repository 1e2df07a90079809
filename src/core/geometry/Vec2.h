#pragma once

#include <cmath>

namespace nemi {

// A point or a vector in desktop points, y up.
struct Vec2 {
    double x = 0;
    double y = 0;

    static constexpr Vec2 zero() { return {0, 0}; }

    double length() const { return std::sqrt(x * x + y * y); }

    // Same direction, no longer than maxLength; a zero vector stays zero.
    Vec2 clamped(double maxLength) const
    {
        const double squared = x * x + y * y;
        if (squared > 0) {
            const double len = std::sqrt(squared);
            if (maxLength < len) {
                const double scale = maxLength / len;
                return {x * scale, y * scale};
            }
        }
        return *this;
    }

    bool operator==(const Vec2&) const = default;
};

} // namespace nemi
