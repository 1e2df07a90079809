#include "core/tools/Permission.h"

namespace nemi {

QString rawValue(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording:
        return QStringLiteral("screenRecording");
    case Permission::accessibility:
        return QStringLiteral("accessibility");
    }
    return {};
}

QString displayName(Permission permission)
{
    switch (permission) {
    case Permission::screenRecording:
        return QStringLiteral("Screen Recording");
    case Permission::accessibility:
        return QStringLiteral("Accessibility");
    }
    return {};
}

std::optional<Permission> permissionNamed(QStringView name)
{
    for (const Permission permission : allCases<Permission>) {
        if (displayName(permission) == name) {
            return permission;
        }
    }
    return std::nullopt;
}

PermissionState permissionState(bool granted, bool restartMarked, bool asked)
{
    if (granted) {
        return restartMarked ? PermissionState::needsRestart : PermissionState::granted;
    }
    return asked ? PermissionState::denied : PermissionState::notDetermined;
}

PermissionState stateOf(const DevicePermissions& permissions, Permission permission)
{
    return permission == Permission::screenRecording ? permissions.screenRecording : permissions.accessibility;
}

} // namespace nemi
