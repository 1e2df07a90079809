#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// Where an installed cat came from: shipped with the app, or made on the
// service for this person. Its raw value is the "source" of "cat.json".
enum class CatSource { preset, generated };

template <>
inline constexpr std::array<CatSource, 2> allCases<CatSource> = {CatSource::preset, CatSource::generated};

QString rawValue(CatSource source);

} // namespace nemi
