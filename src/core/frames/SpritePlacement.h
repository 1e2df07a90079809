#pragma once

#include <span>

namespace nemi {

namespace SpritePlacement {

// The scale at which clips are decoded: the sharpest of the screens' backing
// scales, so that no screen draws the cat magnified. Scales below 1 or not
// finite are ignored; with none left, the fallback.
double decodeScale(std::span<const double> screenScales, double fallback);

} // namespace SpritePlacement

} // namespace nemi
