#pragma once

#include "model/ports/PermissionsMonitorPort.h"
#include "tools/PermissionsMonitor.h"

namespace nemi {

// The permissions monitor as the model and the windows use it. The monitor
// outlives this object.
class LivePermissionsMonitor final : public PermissionsMonitorPort {
public:
    explicit LivePermissionsMonitor(PermissionsMonitor& monitor)
        : monitor_(monitor)
    {
        connect(&monitor_, &PermissionsMonitor::snapshotChanged, this, &PermissionsMonitorPort::snapshotChanged);
        connect(&monitor_, &PermissionsMonitor::needsRestartChanged, this, &PermissionsMonitorPort::needsRestartChanged);
    }

    PermissionSnapshot snapshot() const override { return monitor_.snapshot(); }
    bool needsRestart() const override { return monitor_.needsRestart(); }
    void startWatching() override { monitor_.startWatching(); }
    void stopWatching() override { monitor_.stopWatching(); }
    void requestAccessibility() override { monitor_.requestAccessibility(); }
    void restart() override { monitor_.restart(); }

private:
    PermissionsMonitor& monitor_;
};

} // namespace nemi
