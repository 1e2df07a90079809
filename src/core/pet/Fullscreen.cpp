#include "core/pet/Fullscreen.h"

#include <algorithm>

namespace nemi::Fullscreen {

std::set<std::int64_t> hiddenScreenIDs(const std::vector<WindowRecord>& windows,
    const std::vector<ScreenDesc>& screens, const std::set<std::int64_t>& ownPIDs)
{
    std::set<std::int64_t> hidden;
    for (const ScreenDesc& screen : screens) {
        const Rect& f = screen.frame;
        const bool covered = std::any_of(windows.begin(), windows.end(), [&](const WindowRecord& window) {
            const Rect& b = window.bounds;
            return !ownPIDs.contains(window.ownerPID) && window.layer == 0 && window.alpha >= 0.9
                && b.x <= f.x + 2 && b.x + b.w >= f.x + f.w - 2 && b.y <= f.y + 2 && b.y + b.h >= f.y + f.h - 2;
        });
        if (covered)
            hidden.insert(screen.id);
    }
    return hidden;
}

} // namespace nemi::Fullscreen
