#pragma once

#include "core/design/NemiHapticThrottle.h"

namespace nemi {

// Plays a tactile pattern on a device that has one.
class HapticPerformer {
public:
    virtual ~HapticPerformer() = default;
    virtual void perform(HapticPattern pattern) = 0;
};

} // namespace nemi
