#include "core/body/BodyDynamics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nemi {

namespace {

// Landings squash by up to a fifth of the height; 6000 pt/s would flatten the cat.
constexpr double squashImpact = 6000;
constexpr double deepestSquash = 0.8;
constexpr double tallestStretch = 1.12;
constexpr double crouchStretch = 0.9;
constexpr double stretchSpeed = 1500;
constexpr double leanDegrees = 6;
constexpr double leanSpeed = 480;

} // namespace

bool BodyDynamics::step(double dt, double impact, double vx, double vy, bool held, bool crouching)
{
    bool landed = false;
    if (impact > 0) {
        const double previous = std::exchange(lastImpact, impact);
        if (previous <= 0) {
            landed = true;
            const double k = 1 - impact / squashImpact;
            squash = {(k < deepestSquash ? deepestSquash : std::min(k, 1.0)) - 1, 0};
            stretch = {};
        }
    } else {
        lastImpact = impact;
    }
    if (!landed) {
        squash.step(dt, 0, 28, 0.35);
    }
    double omega = 22;
    double target = 0;
    if (held || impact > 0) {
        omega = crouching ? 40 : 22;
    } else if (crouching) {
        omega = 40;
        target = crouchStretch - 1;
    } else if (std::isfinite(vy)) {
        target = (tallestStretch - 1) * std::min(std::abs(vy) / stretchSpeed, 1.0);
    }
    stretch.step(dt, target, omega, 1);
    const double leanTarget = held || !std::isfinite(vx) ? 0 : leanDegrees * std::clamp(vx / leanSpeed, -1.0, 1.0);
    lean.step(dt, leanTarget, 14, 1);
    return landed;
}

} // namespace nemi
