#pragma once

#include <functional>

namespace nemi {

// Whether computer use is switched on, and how to switch it on. Start-up
// replaces both with the computer-control setting; until then it is off.
struct ComputerSwitch {
    std::function<bool()> isEnabled = [] { return false; };
    std::function<void()> allow = [] {};
};

} // namespace nemi
