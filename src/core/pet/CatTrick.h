#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// A trick a person can ask the desktop cat to show.
enum class CatTrick {
    highFive,
};

QString rawValue(CatTrick trick);

template <>
inline constexpr std::array allCases<CatTrick> = {
    CatTrick::highFive,
};

} // namespace nemi
