#include "core/pet/RestPoseRole.h"

namespace nemi {

QString rawValue(RestPoseRole value)
{
    switch (value) {
    case RestPoseRole::hub:
        return QStringLiteral("hub");
    case RestPoseRole::lying:
        return QStringLiteral("lying");
    case RestPoseRole::drowsy:
        return QStringLiteral("drowsy");
    case RestPoseRole::sleep:
        return QStringLiteral("sleep");
    }
    return {};
}

template <>
std::optional<RestPoseRole> fromRaw<RestPoseRole>(const QString& raw)
{
    if (raw == QLatin1String("hub"))
        return RestPoseRole::hub;
    if (raw == QLatin1String("lying"))
        return RestPoseRole::lying;
    if (raw == QLatin1String("drowsy"))
        return RestPoseRole::drowsy;
    if (raw == QLatin1String("sleep"))
        return RestPoseRole::sleep;
    return std::nullopt;
}

} // namespace nemi
