#include "core/overlay/IconLift.h"

#include <algorithm>
#include <cmath>

namespace nemi::IconLift {

double scaleAt(double time)
{
    return 1 + (scale - 1) * std::clamp(time / rise, 0.0, 1.0);
}

double rotation(double time)
{
    if (time < rise) {
        return 0;
    }
    const double phase = std::fmod(time - rise, tiltPeriod) / tiltPeriod;
    const double swing = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
    return -tilt + 2 * tilt * swing;
}

} // namespace nemi::IconLift
