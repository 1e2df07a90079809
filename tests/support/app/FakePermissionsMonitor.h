#pragma once

#include "model/ports/PermissionsMonitorPort.h"

namespace nemi::test {

class FakePermissionsMonitor final : public PermissionsMonitorPort {
public:
    DevicePermissions snapshot() const override { return permissions; }

    DevicePermissions permissions;
};

} // namespace nemi::test
