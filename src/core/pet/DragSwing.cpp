#include "core/pet/DragSwing.h"

#include "core/pet/Substeps.h"

#include <algorithm>
#include <cmath>

namespace nemi {

void DragSwing::step(double dt, double sidewaysVelocity)
{
    if (!(dt > 0))
        return;
    const double old = pointerVelocity;
    pointerVelocity = old + (sidewaysVelocity - old) * (1 - std::exp(-dt / std::max(settings.velocityTau, 1e-6)));
    const double drive = std::tanh(((pointerVelocity - old) / dt) / std::max(settings.saturation, 1e-6));
    const double target = -settings.range * drive;
    const std::int64_t n = substeps(dt, 1);
    const double h = dt / static_cast<double>(n);
    const double omega = settings.omega;
    for (std::int64_t i = 0; i < n; ++i) {
        spin += h * (omega * omega * (target - tilt) - 2 * settings.damping * omega * spin);
        tilt += h * spin;
    }
    if (std::abs(tilt) > settings.maxTilt) {
        tilt = std::copysign(settings.maxTilt, tilt);
        if (spin * tilt > 0)
            spin = 0;
    }
}

} // namespace nemi
