#pragma once

#include "model/ports/PermissionsMonitorPort.h"
#include "tools/PermissionCenter.h"

namespace nemi {

// The windows' view of the desktop permissions, from the permission centre.
class PermissionCenterMonitor final : public PermissionsMonitorPort {
public:
    // The centre outlives this object.
    explicit PermissionCenterMonitor(const PermissionCenter& center) : center_(center) {}

    DevicePermissions snapshot() const override { return center_.snapshot(); }

private:
    const PermissionCenter& center_;
};

} // namespace nemi
