#pragma once

#include "overlay/WindowScanner.h"

namespace nemi {

// The overlay's window scan on the X display the program runs on; nothing
// when it does not run on X11.
WindowScanner::Scan x11WindowScan();

} // namespace nemi
