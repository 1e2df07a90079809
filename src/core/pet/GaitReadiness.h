#pragma once

#include <limits>

namespace nemi {

// Whether the renderer can show a gait now, and how fast the cat may go until it can.
struct GaitReadiness {
    bool ready = true;
    double timeUntilReady = 0;
    double allowedSpeed = std::numeric_limits<double>::infinity();
    // The speed at which the clip now playing carries the cat.
    double carry = 0;

    static constexpr GaitReadiness unrestricted() { return {}; }

    bool operator==(const GaitReadiness&) const = default;
};

} // namespace nemi
