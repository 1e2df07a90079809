#pragma once

#include "core/tools/Permission.h"
#include "core/tools/PermissionCheck.h"

#include <functional>

namespace nemi {

// What the desktop says about the two permissions computer use needs. The
// checks never prompt, may be called from any thread and may block for a
// round trip to the display or the session bus.
class PermissionProbes {
public:
    virtual ~PermissionProbes() = default;

    // Whether the screen can be captured, and if not, why.
    virtual PermissionCheck screenCapture() = 0;
    // Whether input can be posted and interface elements read, and if not, why.
    virtual PermissionCheck accessibility() = 0;

    // Whether the desktop gives a permission granted while Nemi runs only to
    // a process started after the grant.
    virtual bool grantWaitsForRestart(Permission permission) const = 0;

    // Asks the desktop for the permission; whether it was given shows only
    // in later checks.
    virtual void requestScreenCapture() = 0;
    virtual void requestAccessibility() = 0;
    // From now on calls `changed`, on the GUI thread, each time the desktop
    // tells that what a check says may have changed (it runs no check
    // itself); a desktop that never tells never calls it. An empty function
    // ends the calls. GUI thread.
    virtual void watch(std::function<void()> changed) = 0;
};

} // namespace nemi
