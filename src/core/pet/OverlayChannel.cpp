#include "core/pet/OverlayChannel.h"

#include <algorithm>

namespace nemi {

void OverlayChannel::advance(double dt, bool allowed)
{
    for (const OverlayGesture gesture : allCases<OverlayGesture>) {
        if (!due.contains(gesture))
            due[gesture] = rng.range(timing.gap(gesture));
    }
    if (!(dt > 0))
        return;
    // Due times keep running down while a gesture plays or none are allowed,
    // so the most overdue one starts as soon as there is room.
    for (const OverlayGesture gesture : allCases<OverlayGesture>)
        due[gesture] -= dt;
    if (!allowed) {
        active.reset();
        return;
    }
    if (active) {
        elapsed += dt;
        if (elapsed < duration)
            return;
        active.reset();
    }
    std::optional<OverlayGesture> chosen;
    for (const OverlayGesture gesture : allCases<OverlayGesture>) {
        if (due[gesture] <= 0 && (!chosen || due[gesture] < due[*chosen]))
            chosen = gesture;
    }
    if (!chosen)
        return;
    active = chosen;
    elapsed = 0;
    duration = rng.range(timing.duration(*chosen));
    due[*chosen] = rng.range(timing.gap(*chosen));
}

double OverlayChannel::progress() const
{
    if (!active)
        return 0;
    return std::min(elapsed / std::max(duration, 1e-9), 1.0);
}

} // namespace nemi
