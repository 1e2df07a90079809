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

template <>
std::optional<LocomotionState> fromRaw<LocomotionState>(const QString& raw)
{
    if (raw == QLatin1String("idle"))
        return LocomotionState::idle;
    if (raw == QLatin1String("turn"))
        return LocomotionState::turn;
    if (raw == QLatin1String("start"))
        return LocomotionState::start;
    if (raw == QLatin1String("walk"))
        return LocomotionState::walk;
    if (raw == QLatin1String("run"))
        return LocomotionState::run;
    if (raw == QLatin1String("stop"))
        return LocomotionState::stop;
    if (raw == QLatin1String("crouch"))
        return LocomotionState::crouch;
    if (raw == QLatin1String("air"))
        return LocomotionState::air;
    if (raw == QLatin1String("land"))
        return LocomotionState::land;
    if (raw == QLatin1String("held"))
        return LocomotionState::held;
    if (raw == QLatin1String("placed"))
        return LocomotionState::placed;
    return std::nullopt;
}

} // namespace nemi
