#include "core/system/LabelRegion.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

std::int64_t pixels(double points, double scale)
{
    const double truncated = std::trunc(points * scale);
    // NaN compares false and stays at 1.
    return truncated >= 1 ? static_cast<std::int64_t>(std::min(truncated, 1e9)) : 1;
}

} // namespace

LabelRegion LabelRegion::around(GlobalPoint point, const DisplayInfo& display)
{
    const double w = std::min(display.pointsWidth, maxWidth);
    const double h = std::min(display.pointsHeight, maxHeight);
    const double left = std::min(std::max(point.x - w / 2, display.originX), display.originX + display.pointsWidth - w);
    const double top = std::min(std::max(point.y - h / 2, display.originY), display.originY + display.pointsHeight - h);
    const double scale = std::clamp(display.scale, 1.0, maxScale);
    LabelRegion region;
    region.area = {left, top, w, h};
    region.source = {left - display.originX, top - display.originY, w, h};
    region.pixelWidth = pixels(w, scale);
    region.pixelHeight = pixels(h, scale);
    region.point = {(point.x - left) / std::max(w, 1.0), (point.y - top) / std::max(h, 1.0)};
    return region;
}

} // namespace nemi
