#include "core/system/DisplayLayout.h"

#include <algorithm>

namespace nemi {

std::optional<DisplayInfo> DisplayLayout::main() const
{
    const auto flagged = std::find_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.main; });
    if (flagged != displays.end()) {
        return *flagged;
    }
    return displays.empty() ? std::nullopt : std::optional(displays.front());
}

std::optional<DisplayInfo> DisplayLayout::display(std::int64_t id) const
{
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& d) { return d.display == id; });
    return found == displays.end() ? std::nullopt : std::optional(*found);
}

std::optional<DisplayInfo> DisplayLayout::display(GlobalPoint point) const
{
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& d) {
        return holds({d.originX, d.originY, d.pointsWidth, d.pointsHeight}, point);
    });
    return found == displays.end() ? std::nullopt : std::optional(*found);
}

std::optional<GlobalRect> DisplayLayout::unionRect() const
{
    if (displays.empty()) {
        return std::nullopt;
    }
    double left = displays.front().originX;
    double top = displays.front().originY;
    double right = left + displays.front().pointsWidth;
    double bottom = top + displays.front().pointsHeight;
    for (const DisplayInfo& d : displays) {
        left = std::min(left, d.originX);
        top = std::min(top, d.originY);
        right = std::max(right, d.originX + d.pointsWidth);
        bottom = std::max(bottom, d.originY + d.pointsHeight);
    }
    return GlobalRect{left, top, right - left, bottom - top};
}

bool DisplayLayout::isEquivalent(const DisplayLayout& other) const
{
    const auto sorted = [](std::vector<DisplayInfo> list) {
        std::stable_sort(list.begin(), list.end(),
            [](const DisplayInfo& a, const DisplayInfo& b) { return a.display < b.display; });
        return list;
    };
    return sorted(displays) == sorted(other.displays);
}

} // namespace nemi
