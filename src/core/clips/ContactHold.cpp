#include "core/clips/ContactHold.h"

#include "core/SaturatingInt.h"

#include <algorithm>

namespace nemi {

void ContactHold::advance(double dt, bool holding)
{
    if (isDone || !(dt > 0)) {
        return;
    }
    elapsed += dt;
    const double cap = std::min(maxStretch * fps / 2, static_cast<double>(saturatingSub(last, first)));
    double step = 0;
    if (holding && elapsed < maxStretch / 2 && depth < cap) {
        step = returning ? -dt * fps : dt * fps;
    } else {
        returning = true;
        step = -dt * fps;
    }
    depth = std::min(cap, depth + step);
    if (returning && depth <= 0) {
        depth = 0;
        isDone = true;
    }
}

} // namespace nemi
