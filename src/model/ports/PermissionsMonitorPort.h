#pragma once

#include "core/protocol/DeviceHello.h"

namespace nemi {

// The Screen Recording and Accessibility states as the windows show them.
class PermissionsMonitorPort {
public:
    virtual ~PermissionsMonitorPort() = default;

    virtual DevicePermissions snapshot() const = 0;
};

} // namespace nemi
