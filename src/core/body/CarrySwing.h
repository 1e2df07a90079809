#pragma once

#include "core/body/DampedSpring.h"
#include "core/geometry/Vec2.h"

#include <numbers>

namespace nemi {

// The pendulum swing (radians) of a cat carried by the pointer: it follows
// the engine's own drag tilt once the engine supplies one, and otherwise
// trails the smoothed pointer velocity.
struct CarrySwing {
    // The widest the body may swing either way: 12 degrees.
    static constexpr double widestSwing = std::numbers::pi / 15;

    DampedSpring spring;
    // Points per second, smoothed over about 0.05 s.
    Vec2 velocity;
    bool usesEngineTilt = false;

    void step(double dt, bool dragged, Vec2 pointerVelocity, double engineTilt);

    bool operator==(const CarrySwing&) const = default;
};

} // namespace nemi
