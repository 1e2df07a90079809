#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The four sizes a person can choose for the cat.
enum class CatSize { small, regular, large, xlarge };

template <>
inline constexpr std::array<CatSize, 4> allCases<CatSize> = {CatSize::small, CatSize::regular, CatSize::large,
    CatSize::xlarge};

namespace CatSizes {
// The cat height the engine's default configuration is tuned to.
inline constexpr double referenceHeight = 112;
inline constexpr double regularHeight = 132;
inline constexpr CatSize defaultSize = CatSize::regular;
// The size whose multiplier is nearest; a tie goes to the smaller size, and a
// value that is not a positive number gives the regular size.
CatSize nearest(double multiplierValue);
} // namespace CatSizes

QString rawValue(CatSize size);

double multiplier(CatSize size);
// Stand height in points: the regular height times the multiplier.
double height(CatSize size);
// What the engine's configuration is scaled by for this size.
double physicsScale(CatSize size);
QString title(CatSize size);

} // namespace nemi
