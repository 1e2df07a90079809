#include "overlay/SurfaceFeed.h"

#include "core/pet/SurfaceExtractor.h"

namespace nemi {

void SurfaceFeed::take(const WindowPoll& poll)
{
    windowSurfaces_ = debouncer_.apply(poll.windowSurfaces);
    poll_ = poll;
}

std::vector<Surface> SurfaceFeed::surfaces(const std::vector<ScreenDesc>& screens)
{
    if (!floorsCache_ || floorsCache_->screens != screens) {
        floorsCache_ = Floors{screens, SurfaceExtractor::floors(screens)};
    }
    std::vector<Surface> all = floorsCache_->floors;
    all.insert(all.end(), windowSurfaces_.begin(), windowSurfaces_.end());
    return all;
}

} // namespace nemi
