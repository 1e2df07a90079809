#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>

namespace nemi {

// What a computer-use step does with the pointer, as far as the cat's paw
// strike is concerned: only the spoken caption tells the two apart.
enum class StrikeKind { click, doubleClick };

inline QString rawValue(StrikeKind kind)
{
    return kind == StrikeKind::click ? QStringLiteral("click") : QStringLiteral("doubleClick");
}

template <>
inline constexpr std::array allCases<StrikeKind> = {
    StrikeKind::click,
    StrikeKind::doubleClick,
};

} // namespace nemi
