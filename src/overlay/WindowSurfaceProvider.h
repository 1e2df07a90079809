#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/pet/WindowRecord.h"
#include "overlay/WindowPoll.h"

#include <cstdint>
#include <vector>

namespace nemi {

// Turns one reading of the desktop's window list into a scan result. Pure, so
// the platform's reader stays a thin layer and any thread may call it.
namespace WindowSurfaceProvider {

// The height that flips window-server y (down from the primary screen's
// top-left) into desktop points: that of the screen at the origin, else the
// highest top edge of all screens; 0 for none.
double primaryHeight(const std::vector<ScreenDesc>& screens);

// windows: front to back, in desktop points. Windows of ownPID (the overlay's
// own) never become surfaces and never cover a screen.
WindowPoll poll(std::vector<WindowRecord> windows, const std::vector<ScreenDesc>& screens, double minStandWidth,
    std::int64_t ownPID);

} // namespace WindowSurfaceProvider
} // namespace nemi
