#include "core/tools/CallDecision.h"

namespace nemi {

QString rawValue(CallDecision decision)
{
    switch (decision) {
    case CallDecision::automatic:
        return QStringLiteral("auto");
    case CallDecision::approve:
        return QStringLiteral("approve");
    case CallDecision::deny:
        return QStringLiteral("deny");
    case CallDecision::denied:
        return QStringLiteral("denied");
    case CallDecision::blocked:
        return QStringLiteral("blocked");
    case CallDecision::refused:
        return QStringLiteral("refused");
    case CallDecision::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

} // namespace nemi
