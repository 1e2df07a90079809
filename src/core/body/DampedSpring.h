#pragma once

#include <algorithm>
#include <cmath>

namespace nemi {

// A value pulled toward a target by a spring with damping. It is integrated
// in equal substeps of at most 1/240 s, so a long step costs more substeps
// rather than less accuracy.
struct DampedSpring {
    static constexpr double substep = 1.0 / 240;

    double value = 0;
    double velocity = 0;

    // omega: angular frequency (per second); zeta: damping ratio (1 is critical).
    void step(double dt, double target, double omega, double zeta)
    {
        if (!(dt > 0) || !std::isfinite(dt)) {
            return;
        }
        const int n = std::max(static_cast<int>(std::ceil(dt / substep)), 1);
        const double h = dt / n;
        for (int i = 0; i < n; ++i) {
            velocity += h * (omega * omega * (target - value) - 2 * zeta * omega * velocity);
            value += h * velocity;
        }
    }

    bool operator==(const DampedSpring&) const = default;
};

} // namespace nemi
