#pragma once

#include "core/RawValue.h"

#include <QString>

#include <optional>

namespace nemi {

// The direction the cat looks.
enum class Facing { left, right };

inline QString rawValue(Facing facing)
{
    return facing == Facing::left ? QStringLiteral("left") : QStringLiteral("right");
}

template <>
inline std::optional<Facing> fromRaw<Facing>(const QString& raw)
{
    if (raw == QLatin1String("left"))
        return Facing::left;
    if (raw == QLatin1String("right"))
        return Facing::right;
    return std::nullopt;
}

} // namespace nemi
