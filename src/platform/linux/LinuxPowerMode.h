#pragma once

#include "platform/PowerMode.h"

namespace nemi {

// Linux desktops offer no low-power flag for programs to follow, so the
// frame rate is never capped for power.
class LinuxPowerMode final : public PowerMode {
public:
    bool isLowPowerMode() const override { return false; }
};

} // namespace nemi
