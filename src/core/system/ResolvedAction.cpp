#include "core/system/ResolvedAction.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

std::int64_t fullFrameCoordinate(std::int64_t crop, std::int64_t low, std::int64_t high, std::int64_t output)
{
    const double span = static_cast<double>(high) - static_cast<double>(low);
    const double exact
        = std::floor((static_cast<double>(crop) + 0.5) * span / static_cast<double>(std::max<std::int64_t>(output, 1))
            + static_cast<double>(low));
    if (!(exact > static_cast<double>(low))) {
        return low;
    }
    if (exact >= static_cast<double>(high - 1)) {
        return high - 1;
    }
    return static_cast<std::int64_t>(exact);
}

} // namespace

PixelPoint ZoomCrop::fullFramePixel(std::int64_t cropX, std::int64_t cropY) const
{
    return {fullFrameCoordinate(cropX, region.x0, region.x1, outputWidth),
        fullFrameCoordinate(cropY, region.y0, region.y1, outputHeight)};
}

} // namespace nemi
