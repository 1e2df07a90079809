#pragma once

#include "core/tools/Permission.h"

namespace nemi {

// What the desktop says about the two permissions computer use needs. The
// checks never prompt and may be called from any thread.
class PermissionProbes {
public:
    virtual ~PermissionProbes() = default;

    // Whether the screen can be captured.
    virtual bool screenCaptureGranted() = 0;
    // Whether input can be posted and interface elements read.
    virtual bool accessibilityGranted() = 0;

    // Asks the desktop for the permission; whether it was given shows only
    // in later checks.
    virtual void requestScreenCapture() = 0;
    virtual void requestAccessibility() = 0;
    // Shows where the user grants the permission.
    virtual void openSettings(Permission permission) = 0;
};

} // namespace nemi
