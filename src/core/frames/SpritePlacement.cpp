#include "core/frames/SpritePlacement.h"

#include <cmath>
#include <optional>

namespace nemi {

double SpritePlacement::decodeScale(std::span<const double> screenScales, double fallback)
{
    std::optional<double> largest;
    for (double scale : screenScales) {
        if (std::isfinite(scale) && scale >= 1 && (!largest || scale > *largest)) {
            largest = scale;
        }
    }
    return largest.value_or(fallback);
}

} // namespace nemi
