#include "overlay/SurfaceFeed.h"

#include "core/pet/SurfaceExtractor.h"

namespace nemi {

void SurfaceFeed::take(const WindowPoll& poll)
{
    // A desktop at rest gives the same scan again and again, which taken
    // once more would change nothing.
    if (!debouncer_.keepsMissing() && poll == poll_) {
        return;
    }
    std::vector<Surface> windowSurfaces = debouncer_.apply(poll.windowSurfaces);
    if (windowSurfaces != windowSurfaces_) {
        windowSurfaces_ = std::move(windowSurfaces);
        allKnown_ = false;
    }
    poll_ = poll;
}

const std::vector<Surface>& SurfaceFeed::surfaces(const std::vector<ScreenDesc>& screens)
{
    if (!floorsCache_ || floorsCache_->screens != screens) {
        floorsCache_ = Floors{screens, SurfaceExtractor::floors(screens)};
        allKnown_ = false;
    }
    if (!allKnown_) {
        all_ = floorsCache_->floors;
        all_.insert(all_.end(), windowSurfaces_.begin(), windowSurfaces_.end());
        allKnown_ = true;
    }
    return all_;
}

} // namespace nemi
