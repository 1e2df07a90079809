#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What a cat does when the pointer lets go of it.
enum class ReleaseMode {
    stay,
    fall,
    toss,
};

QString rawValue(ReleaseMode value);

template <>
inline constexpr std::array allCases<ReleaseMode> = {
    ReleaseMode::stay,
    ReleaseMode::fall,
    ReleaseMode::toss,
};

} // namespace nemi
