#include "core/pet/DriveState.h"

#include <algorithm>

namespace nemi {

void DriveState::beginStep()
{
    restIn.reset();
    target = 0;
    pendingHeading.reset();
}

void DriveState::stop()
{
    accel = 0;
    speed = 0;
    braking = false;
}

Facing DriveState::heading(Facing facing) const
{
    return turn ? turn->target : pendingHeading.value_or(facing);
}

double DriveState::turnProgress() const
{
    return turn ? std::min(turn->elapsed / std::max(turn->duration, 1e-9), 1.0) : 0;
}

} // namespace nemi
