#include "core/system/CaptureSizing.h"

#include "core/system/PixelRounding.h"

#include <algorithm>

namespace nemi::CaptureSizing {

PixelSize sentSize(double pointsWidth, double pointsHeight, std::int64_t longEdge)
{
    const double longest = std::max(pointsWidth, pointsHeight);
    if (!(longest > 0)) {
        return {};
    }
    const double factor = std::min(static_cast<double>(longEdge) / longest, 1.0);
    return {roundedSide(pointsWidth * factor), roundedSide(pointsHeight * factor)};
}

ScreenMeta screenMeta(const DisplayInfo& display, std::int64_t epoch, std::int64_t longEdge)
{
    const PixelSize size = sentSize(display.pointsWidth, display.pointsHeight, longEdge);
    ScreenMeta meta;
    meta.display = display.display;
    meta.width = size.width;
    meta.height = size.height;
    meta.scale = display.scale;
    meta.originX = display.originX;
    meta.originY = display.originY;
    meta.pointsWidth = display.pointsWidth;
    meta.pointsHeight = display.pointsHeight;
    meta.epoch = epoch;
    return meta;
}

} // namespace nemi::CaptureSizing
