#pragma once

#include "core/body/DampedSpring.h"

namespace nemi {

// The springs that make the drawn body feel physical: a squash on landing
// (a fraction taken off the height, bouncing back), a stretch while moving
// fast vertically or crouching, and a lean (degrees) into horizontal motion.
struct BodyDynamics {
    DampedSpring squash;
    DampedSpring stretch;
    DampedSpring lean;
    double lastImpact = 0;

    // impact: how hard the cat last landed, points per second, while the
    // engine reports it; vx, vy: the cat's velocity. True when this step
    // caught a landing (the impact rose from none).
    bool step(double dt, double impact, double vx, double vy, bool held, bool crouching);

    bool operator==(const BodyDynamics&) const = default;
};

} // namespace nemi
