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

bool isPhysical(PetPhase phase)
{
    return phase == PetPhase::falling || phase == PetPhase::dragged || phase == PetPhase::thrown;
}

bool isOnGround(PetPhase phase)
{
    return !isPhysical(phase);
}

} // namespace nemi
