#include "core/tools/PermissionAdvice.h"

namespace nemi::PermissionAdvice {

QString sentence(PermissionBlocker blocker)
{
    switch (blocker) {
    case PermissionBlocker::noDisplay:
        return QStringLiteral("Nemi can't reach your display. Start it from your desktop, not a remote shell.");
    case PermissionBlocker::xwayland:
        return QStringLiteral("Nemi sees the screen only in an Xorg session: log out and pick Xorg.");
    case PermissionBlocker::captureRefused:
        return QStringLiteral("Your display won't share its picture with Nemi. Check its security settings.");
    case PermissionBlocker::noXTest:
        return QStringLiteral("Your display can't take clicks from Nemi: it needs the XTest extension.");
    case PermissionBlocker::noAccessibilityBus:
        return QStringLiteral("Nemi can't find the accessibility service. Install at-spi2-core, then log in again.");
    case PermissionBlocker::accessibilityOff:
        return QStringLiteral("Accessibility is off, so Nemi can't find buttons and fields.");
    }
    return {};
}

bool liftedByNemi(PermissionBlocker blocker)
{
    return blocker == PermissionBlocker::accessibilityOff;
}

} // namespace nemi::PermissionAdvice
