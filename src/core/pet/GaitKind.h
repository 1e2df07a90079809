#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// Walking or running.
enum class GaitKind {
    walk,
    run,
};

template <>
inline constexpr std::array<GaitKind, 2> allCases<GaitKind> = {
    GaitKind::walk,
    GaitKind::run,
};

QString rawValue(GaitKind value);

} // namespace nemi
