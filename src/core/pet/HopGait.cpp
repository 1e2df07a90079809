#include "core/pet/HopGait.h"

#include <algorithm>

namespace nemi {

namespace {

std::optional<HopGait::Stage> after(HopGait::Stage stage)
{
    switch (stage) {
    case HopGait::Stage::crouch:
        return HopGait::Stage::air;
    case HopGait::Stage::air:
        return HopGait::Stage::land;
    case HopGait::Stage::land:
        return HopGait::Stage::pause;
    case HopGait::Stage::pause:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

double HopGait::length(Stage s) const
{
    switch (s) {
    case Stage::crouch:
        return crouch;
    case Stage::air:
        return airtime;
    case Stage::land:
        return landing;
    case Stage::pause:
        return pause;
    }
    return 0;
}

// Enters the next stage that has a length; leaving the air, or skipping it,
// puts the feet at the end of the hop.
void HopGait::enter(std::optional<Stage> next)
{
    elapsed = 0;
    while (next && !(length(*next) > 0)) {
        if (*next == Stage::air)
            x = startX + dx;
        next = after(*next);
    }
    if (next == Stage::air)
        x = startX;
    stage = next;
}

void HopGait::begin()
{
    x = startX;
    offset = 0;
    enter(Stage::crouch);
    refreshPose();
}

void HopGait::advance(double dt)
{
    double left = dt > 0 ? dt : 0;
    while (stage) {
        const double rest = length(*stage) - elapsed;
        if (left < rest) {
            elapsed += left;
            break;
        }
        left -= std::max(rest, 0.0);
        if (*stage == Stage::air)
            x = startX + dx;
        enter(after(*stage));
    }
    refreshPose();
}

void HopGait::refreshPose()
{
    if (stage == Stage::air && airtime > 0) {
        const double f = std::min(elapsed / airtime, 1.0);
        x = startX + dx * f;
        offset = 4 * apex * f * (1 - f);
        return;
    }
    if (stage == Stage::crouch)
        x = startX;
    offset = 0;
}

} // namespace nemi
