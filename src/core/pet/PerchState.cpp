#include "core/pet/PerchState.h"

#include <algorithm>

namespace nemi {

const ScreenDesc* PerchState::screen(const std::vector<ScreenDesc>& screens) const
{
    if (!screenId)
        return nullptr;
    const auto found = std::find_if(
        screens.begin(), screens.end(), [&](const ScreenDesc& s) { return s.id == *screenId; });
    return found != screens.end() ? &*found : nullptr;
}

void PerchState::refresh(const std::vector<ScreenDesc>& screens)
{
    if (!surface || !screenId)
        return;
    const ScreenDesc* spanned = screen(screens);
    if (!spanned) {
        // Its screen is gone, and with it what held the cat up there: a
        // perch kept at its old height would hold the cat against the top
        // of the screens that are left.
        drop();
        lowest.reset();
        return;
    }
    surface->x0 = spanned->visibleFrame.x;
    surface->x1 = spanned->visibleFrame.x + spanned->visibleFrame.w;
}

void PerchState::drop()
{
    surface.reset();
    screenId.reset();
}

} // namespace nemi
