#pragma once

#include "core/protocol/DeviceHello.h"
#include "core/tools/Permission.h"
#include "platform/PermissionProbes.h"
#include "platform/SettingsStore.h"

#include <functional>
#include <mutex>
#include <optional>
#include <set>

namespace nemi {

// The one place that says what state Screen Recording and Accessibility are
// in, asks the desktop for them, remembers that it asked (which tells denied
// from never asked), knows which were granted during this run and take effect
// only after a restart, and tells its listener when the picture changes.
// It lives on the GUI thread; read and snapshot may also be called from
// other threads. A check may block (a round trip to the display, a bus call
// of up to a second): whoever must not wait reads on a thread of its own and
// hands the reading to the calls that take one.
class PermissionCenter {
public:
    PermissionCenter(SettingsStore& defaults, PermissionProbes& probes);
    PermissionCenter(const PermissionCenter&) = delete;
    PermissionCenter& operator=(const PermissionCenter&) = delete;
    ~PermissionCenter();

    // The settings key of a permission's "asked" flag.
    static QString askedKey(Permission permission);

    // Any thread: what the desktop says now.
    PermissionReading read() const;
    // Any thread: the states of a reading, with the asked flags and the
    // restart marks.
    DevicePermissions statesOf(const PermissionReading& reading) const;
    // Any thread: the states now.
    DevicePermissions snapshot() const { return statesOf(read()); }

    // Unless the permission is granted already: remembers the asking, asks
    // the desktop and reports what changed.
    void requestScreenRecordingPrompt();
    void requestAccessibilityPrompt();

    // The permission was granted during this run and is not in effect yet;
    // a desktop that gives such a grant to this process at once is taken at
    // its word and nothing is marked. Reports what changed, against the
    // reading when one is given, else against a fresh one.
    void markNeedsRestart(Permission permission);
    void markNeedsRestart(Permission permission, const PermissionReading& now);

    // Checks each time the desktop tells of a change (nothing polls) and
    // reports what changed; the states found at the start count as
    // reported. Starting again takes the present as reported again.
    void startMonitoring();

    // Calls onChange with the snapshot when it differs from the last one
    // reported; never with the same picture twice in a row.
    void reportIfChanged();
    void reportIfChanged(const PermissionReading& now);

    std::function<void(const DevicePermissions&)> onChange;

private:
    void prompt(Permission permission);
    void rememberAsking(Permission permission);

    SettingsStore& m_defaults;
    PermissionProbes& m_probes;

    // The executor reads these through snapshot; the GUI thread changes them.
    mutable std::mutex m_lock;
    std::set<Permission> m_restartNeeded;
    std::set<Permission> m_asked; // the stored flags, read once at start

    std::optional<DevicePermissions> m_lastReported;
    bool m_watching = false;
};

} // namespace nemi
