#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/tools/PermissionCheck.h"

namespace nemi {

// The two permissions as the windows show them: each is on when the desktop
// grants it, also while it waits for a restart; when it is off, why.
struct PermissionSnapshot {
    bool screenRecording = false;
    bool accessibility = false;
    // Why each is off; nothing while it is on, or when the reason is unknown.
    PermissionCheck screenRecordingBlocker;
    PermissionCheck accessibilityBlocker;

    // From the states the device reports and the checks they came from.
    static PermissionSnapshot of(const DevicePermissions& states, const PermissionReading& reading);

    bool operator==(const PermissionSnapshot&) const = default;
};

} // namespace nemi
