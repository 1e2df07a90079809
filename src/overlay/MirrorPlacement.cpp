#include "overlay/MirrorPlacement.h"

#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/OverlayWindows.h"

#include <algorithm>

namespace nemi::MirrorPlacement {

std::vector<std::size_t> neighbours(
    const Rect& catFrame, const std::vector<Rect>& frames, std::size_t host, double alpha)
{
    // With a single window the host is the only one; looking for neighbours would only make lists.
    if (alpha < 1 || frames.size() <= 1) {
        return {};
    }
    std::vector<std::size_t> found = OverlayWindows::overlapping(catFrame.inset(-margin, -margin), frames);
    std::erase(found, host);
    return found;
}

std::vector<CatMirrorPlacement> of(
    const OverlayWindows& windows, const OverlayWindow& host, const Rect& catFrame, Vec2 feet, double alpha)
{
    const auto& all = windows.all();
    const auto hostAt = std::find_if(all.begin(), all.end(), [&](const auto& window) { return window.get() == &host; });
    std::vector<CatMirrorPlacement> mirrors;
    for (const std::size_t i : neighbours(catFrame, windows.frames(), hostAt - all.begin(), alpha)) {
        OverlayView& view = all[i]->overlayView();
        mirrors.push_back({&view, view.toView(feet)});
    }
    return mirrors;
}

} // namespace nemi::MirrorPlacement
