#include "core/pet/PetPhase.h"

namespace nemi {

QString rawValue(PetPhase value)
{
    switch (value) {
    case PetPhase::standing:
        return QStringLiteral("standing");
    case PetPhase::walking:
        return QStringLiteral("walking");
    case PetPhase::falling:
        return QStringLiteral("falling");
    case PetPhase::dragged:
        return QStringLiteral("dragged");
    case PetPhase::thrown:
        return QStringLiteral("thrown");
    }
    return {};
}

template <>
std::optional<PetPhase> fromRaw<PetPhase>(const QString& raw)
{
    if (raw == QLatin1String("standing"))
        return PetPhase::standing;
    if (raw == QLatin1String("walking"))
        return PetPhase::walking;
    if (raw == QLatin1String("falling"))
        return PetPhase::falling;
    if (raw == QLatin1String("dragged"))
        return PetPhase::dragged;
    if (raw == QLatin1String("thrown"))
        return PetPhase::thrown;
    return std::nullopt;
}

bool isPhysical(PetPhase phase)
{
    return phase == PetPhase::falling || phase == PetPhase::dragged || phase == PetPhase::thrown;
}

} // namespace nemi
