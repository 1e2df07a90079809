#include "core/pet/PetConfig.h"

#include <algorithm>
#include <cmath>

namespace nemi {

double PetConfig::landingHold(double impact) const
{
    double c = (impact - landHoldFrom) / std::max(landHoldRange, 1e-9);
    if (!(c > 0))
        c = 0;
    return landHold + landHoldExtra * std::min(c, 1.0);
}

GaitProfile PetConfig::profile(GaitKind gait) const
{
    const bool running = gait == GaitKind::run;
    const double cruise = running ? runSpeed : walkSpeed;
    const double stopTime = running ? runStopTime : walkStopTime;
    const double decel = stopTime > 0 ? std::min(braking, cruise / stopTime) : braking;
    return {cruise, running ? runAcceleration : walkAcceleration, decel, running ? runJerk : walkJerk};
}

PetConfig PetConfig::scaled(double factor) const
{
    if (!std::isfinite(factor) || factor <= 0)
        return *this;
    PetConfig result = *this;
    for (double* value : {&result.walkSpeed, &result.runSpeed, &result.stopCarry, &result.maxJumpUp,
             &result.maxJumpDx, &result.jumpClearance, &result.maxJumpSpeed, &result.catWidth,
             &result.catHeight, &result.hitboxPadding, &result.edgeAnticipation, &result.chaseDeadZone,
             &result.chaseRetarget, &result.chaseStandoff, &result.hop.apex, &result.hop.minDistance,
             &result.hop.maxDistance, &result.wander.minRoom})
        *value *= factor;
    return result;
}

} // namespace nemi
