#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What the cat stands on.
enum class SurfaceKind {
    floor,
    perch,
};

QString rawValue(SurfaceKind value);

template <>
inline constexpr std::array allCases<SurfaceKind> = {
    SurfaceKind::floor,
    SurfaceKind::perch,
};

} // namespace nemi
