#include "core/pet/JumpState.h"

#include <algorithm>

namespace nemi {

std::optional<JumpIntent> JumpState::intent(double now, Vec2 feet) const
{
    if (!gather || !gather->start)
        return std::nullopt;
    const double t = now - *gather->start;
    const double duration = gather->duration;
    JumpIntent intent;
    intent.progress = t < 0 ? 0 : std::min(t / std::max(duration, 0.001), 1.0);
    intent.remaining = t < 0 ? duration : std::max(duration - t, 0.0);
    intent.offset = {gather->plan.target.x - feet.x, gather->plan.target.y - feet.y};
    return intent;
}

void JumpState::shiftDeadlines(double by)
{
    if (until)
        *until += by;
    if (gather && gather->start)
        *gather->start += by;
}

} // namespace nemi
