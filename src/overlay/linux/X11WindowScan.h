#pragma once

#include "core/geometry/ScreenDesc.h"
#include "overlay/WindowPoll.h"

#include <functional>
#include <vector>

namespace nemi {

// The overlay's window scan on the X display the program runs on; nothing
// when it does not run on X11.
std::function<WindowPoll(const std::vector<ScreenDesc>& screens, double minStandWidth)> x11WindowScan();

} // namespace nemi
