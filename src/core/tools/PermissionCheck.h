#pragma once

#include <optional>

namespace nemi {

// Why the desktop withholds one of the two permissions.
enum class PermissionBlocker {
    // No X display can be reached.
    noDisplay,
    // The display is Xwayland's: it shows only the X programs' own windows,
    // never the Wayland desktop around them.
    xwayland,
    // The X server would not hand over the screen's pixels.
    captureRefused,
    // The display has no XTest extension, so no input can be posted.
    noXTest,
    // Nothing answers for the AT-SPI accessibility bus on the session bus.
    noAccessibilityBus,
    // The AT-SPI bus answers but says accessibility is switched off.
    accessibilityOff,
};

// One check of one permission: nothing when the desktop grants it, else why
// it does not.
using PermissionCheck = std::optional<PermissionBlocker>;

// Both checks, read together.
struct PermissionReading {
    PermissionCheck screenRecording;
    PermissionCheck accessibility;

    bool operator==(const PermissionReading&) const = default;
};

} // namespace nemi
