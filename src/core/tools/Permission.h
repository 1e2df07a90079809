#pragma once

#include "core/RawValue.h"
#include "core/protocol/DeviceHello.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace nemi {

// The two desktop permissions computer use and the browser tools need.
enum class Permission {
    screenRecording,
    accessibility,
};

template <>
inline constexpr std::array allCases<Permission> = {
    Permission::screenRecording,
    Permission::accessibility,
};

// The case name, as the stored "asked" flags spell it.
QString rawValue(Permission permission);

// The name a person reads: "Screen Recording", "Accessibility".
QString displayName(Permission permission);
// The permission of exactly that name.
std::optional<Permission> permissionNamed(QStringView name);

// The state the device reports for one permission. A mark of restart shows
// only while the desktop grants the permission: until then it is not in
// effect either way. Asking is what tells denied from never decided.
PermissionState permissionState(bool granted, bool restartMarked, bool asked);

// The state of one of the two.
PermissionState stateOf(const DevicePermissions& permissions, Permission permission);

} // namespace nemi
