#include "core/pet/LocomotionState.h"

namespace nemi {

QString rawValue(LocomotionState value)
{
    switch (value) {
    case LocomotionState::idle:
        return QStringLiteral("idle");
    case LocomotionState::turn:
        return QStringLiteral("turn");
    case LocomotionState::start:
        return QStringLiteral("start");
    case LocomotionState::walk:
        return QStringLiteral("walk");
    case LocomotionState::run:
        return QStringLiteral("run");
    case LocomotionState::stop:
        return QStringLiteral("stop");
    case LocomotionState::crouch:
        return QStringLiteral("crouch");
    case LocomotionState::air:
        return QStringLiteral("air");
    case LocomotionState::land:
        return QStringLiteral("land");
    case LocomotionState::held:
        return QStringLiteral("held");
    case LocomotionState::placed:
        return QStringLiteral("placed");
    }
    return {};
}

} // namespace nemi
