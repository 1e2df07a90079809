#include "overlay/WindowSurfaceProvider.h"

#include "core/pet/Fullscreen.h"
#include "core/pet/SurfaceExtractor.h"

#include <algorithm>
#include <set>

namespace nemi::WindowSurfaceProvider {

double primaryHeight(const std::vector<ScreenDesc>& screens)
{
    const auto atOrigin = std::find_if(screens.begin(), screens.end(),
        [](const ScreenDesc& screen) { return screen.frame.x == 0 && screen.frame.y == 0; });
    if (atOrigin != screens.end()) {
        return atOrigin->frame.h;
    }
    double highest = 0;
    for (const ScreenDesc& screen : screens) {
        highest = std::max(highest, screen.frame.y + screen.frame.h);
    }
    return highest;
}

WindowPoll poll(std::vector<WindowRecord> windows, const std::vector<ScreenDesc>& screens, double minStandWidth,
    std::int64_t ownPID)
{
    const std::set<std::int64_t> ownPIDs{ownPID};
    WindowPoll result;
    // The feed adds the floors itself.
    for (Surface& surface : SurfaceExtractor::extract(windows, screens, minStandWidth, ownPIDs)) {
        if (surface.windowId) {
            result.windowSurfaces.push_back(std::move(surface));
        }
    }
    result.hiddenScreenIDs = Fullscreen::hiddenScreenIDs(windows, screens, ownPIDs);
    result.windows = std::move(windows);
    return result;
}

} // namespace nemi::WindowSurfaceProvider
