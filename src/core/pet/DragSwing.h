#pragma once

#include "core/pet/PetConfig.h"

namespace nemi {

// The swing of a dragged cat: a damped spring that tilts against the
// pointer's sideways acceleration.
struct DragSwing {
    DragSwingSettings settings;
    double tilt = 0;
    double spin = 0;
    // The smoothed sideways pointer speed.
    double pointerVelocity = 0;

    void reset()
    {
        tilt = 0;
        spin = 0;
        pointerVelocity = 0;
    }

    void step(double dt, double sidewaysVelocity);

    bool operator==(const DragSwing&) const = default;
};

} // namespace nemi
