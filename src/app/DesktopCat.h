#pragma once

#include "app/OverlayDesktopCat.h"
#include "overlay/CatRendererFactory.h"
#include "overlay/OverlayManager.h"
#include "platform/linux/LinuxPowerMode.h"
#include "tools/ComputerActivity.h"

namespace nemi {

class DesktopWindows;
class ReducedMotion;
class SettingsStore;
class Timers;

// The desktop cat as the program runs it: the overlay over the system's
// own pieces (the screens, the pointer and its motion, the media clock, a
// precise timer per screen, the window scan), the power mode and the
// activity computer use tells it around each step's input (from its own
// thread), and the model's view of the cat. GUI thread.
class DesktopCat {
public:
    struct Parts {
        SettingsStore& settings;
        Timers& timers;
        DesktopWindows& windows;
        const ReducedMotion& reducedMotion;
        // Draws the cat; the placeholder when it gives nothing.
        CatRendererFactory makeRenderer;
    };

    // Everything given outlives it.
    explicit DesktopCat(Parts parts);
    DesktopCat(const DesktopCat&) = delete;
    DesktopCat& operator=(const DesktopCat&) = delete;
    ~DesktopCat();

    OverlayManager& overlay() { return overlay_; }
    const OverlayManager& overlay() const { return overlay_; }
    OverlayDesktopCat& port() { return port_; }
    ComputerActivity& activity() { return activity_; }

private:
    LinuxPowerMode powerMode_;
    ComputerActivity activity_;
    OverlayManager overlay_;
    OverlayDesktopCat port_{overlay_};
};

} // namespace nemi
