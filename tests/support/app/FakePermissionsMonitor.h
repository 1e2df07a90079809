#pragma once

#include "model/ports/PermissionsMonitorPort.h"

namespace nemi::test {

// Permissions the test sets; it counts the watchers and records the asks.
class FakePermissionsMonitor final : public PermissionsMonitorPort {
public:
    PermissionSnapshot snapshot() const override { return snapshot_; }
    bool needsRestart() const override { return needsRestart_; }
    void startWatching() override { ++watchers; }
    void stopWatching() override { --watchers; }
    void requestAccessibility() override { ++accessibilityRequests; }
    void restart() override { ++restarts; }

    void set(const PermissionSnapshot& snapshot, bool needsRestart = false)
    {
        snapshot_ = snapshot;
        needsRestart_ = needsRestart;
        Q_EMIT snapshotChanged();
        Q_EMIT needsRestartChanged();
    }

    int watchers = 0;
    int accessibilityRequests = 0;
    int restarts = 0;

private:
    PermissionSnapshot snapshot_;
    bool needsRestart_ = false;
};

} // namespace nemi::test
