#pragma once

#include "core/tools/PermissionSnapshot.h"

#include <QObject>

namespace nemi {

// The Screen Recording and Accessibility permissions as the windows show and
// watch them, and the restart that a permission granted during the run may
// need. Main thread only.
class PermissionsMonitorPort : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual PermissionSnapshot snapshot() const = 0;
    // Some permission is granted but in effect only after a restart.
    virtual bool needsRestart() const = 0;

    // A view that shows the permissions keeps them read once a second while
    // it is on screen; each start is matched by a stop.
    virtual void startWatching() = 0;
    virtual void stopWatching() = 0;
    // Asks the desktop to switch accessibility on, then reads again.
    virtual void requestAccessibility() = 0;
    // Starts Nemi anew and quits; stays, saying so, when it cannot.
    virtual void restart() = 0;

Q_SIGNALS:
    void snapshotChanged();
    void needsRestartChanged();
};

} // namespace nemi
