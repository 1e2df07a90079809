#include "core/protocol/ToolOutcome.h"

namespace nemi {

QString rawValue(ToolOutcome outcome)
{
    switch (outcome) {
    case ToolOutcome::ok:
        return QStringLiteral("ok");
    case ToolOutcome::cancelled:
        return QStringLiteral("cancelled");
    case ToolOutcome::denied:
        return QStringLiteral("denied");
    case ToolOutcome::blocked:
        return QStringLiteral("blocked");
    case ToolOutcome::needsPermission:
        return QStringLiteral("needs_permission");
    case ToolOutcome::computerOff:
        return QStringLiteral("computer_off");
    case ToolOutcome::offline:
        return QStringLiteral("offline");
    case ToolOutcome::timeout:
        return QStringLiteral("timeout");
    case ToolOutcome::stale:
        return QStringLiteral("stale");
    case ToolOutcome::screenChanged:
        return QStringLiteral("screen_changed");
    case ToolOutcome::focusLost:
        return QStringLiteral("focus_lost");
    case ToolOutcome::takeoverPaused:
        return QStringLiteral("takeover_paused");
    case ToolOutcome::secureField:
        return QStringLiteral("secure_field");
    case ToolOutcome::outOfBounds:
        return QStringLiteral("out_of_bounds");
    case ToolOutcome::invalidArgs:
        return QStringLiteral("invalid_args");
    case ToolOutcome::unsupported:
        return QStringLiteral("unsupported");
    case ToolOutcome::failed:
        return QStringLiteral("failed");
    }
    return {};
}

bool endsTask(ToolOutcome outcome)
{
    switch (outcome) {
    case ToolOutcome::cancelled:
    case ToolOutcome::denied:
    case ToolOutcome::needsPermission:
    case ToolOutcome::computerOff:
    case ToolOutcome::offline:
    case ToolOutcome::takeoverPaused:
        return true;
    default:
        return false;
    }
}

} // namespace nemi
