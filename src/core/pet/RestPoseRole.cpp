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

} // namespace nemi
