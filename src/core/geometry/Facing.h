#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The direction the cat looks.
enum class Facing { left, right };

inline QString rawValue(Facing facing)
{
    return facing == Facing::left ? QStringLiteral("left") : QStringLiteral("right");
}

inline Facing opposite(Facing facing)
{
    return facing == Facing::left ? Facing::right : Facing::left;
}

template <>
inline constexpr std::array allCases<Facing> = {
    Facing::left,
    Facing::right,
};

} // namespace nemi
