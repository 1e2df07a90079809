#include "core/body/CarrySwing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi {

namespace {

constexpr double fastestPointer = 3000;
constexpr double trailingSwing = 8 * std::numbers::pi / 180;

} // namespace

void CarrySwing::step(double dt, bool dragged, Vec2 pointerVelocity, double engineTilt)
{
    if (!(dt > 0) || !std::isfinite(dt)) {
        return;
    }
    if (std::abs(engineTilt) > 1e-6) {
        usesEngineTilt = true;
    }
    const bool usable = dragged && std::isfinite(pointerVelocity.x) && std::isfinite(pointerVelocity.y);
    const Vec2 p = usable ? pointerVelocity.clamped(fastestPointer) : Vec2{};
    const double k = 1 - std::exp(-dt / 0.05);
    velocity = {velocity.x + (p.x - velocity.x) * k, velocity.y + (p.y - velocity.y) * k};
    if (dragged && usesEngineTilt) {
        const double tilt = std::clamp(std::isfinite(engineTilt) ? engineTilt : 0.0, -widestSwing, widestSwing);
        spring.velocity = std::clamp((tilt - spring.value) / dt, -8.0, 8.0);
        spring.value = tilt;
        return;
    }
    const double target = dragged ? -std::clamp(velocity.x / 1200, -1.0, 1.0) * trailingSwing : 0;
    spring.step(dt, target, 12, 0.5);
}

} // namespace nemi
