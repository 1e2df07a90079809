#pragma once

#include "core/design/NemiHapticThrottle.h"

namespace nemi {

class HapticPerformer;
class Timers;

// The one way the app gives tactile feedback, throttled across the whole
// app by a monotonic clock.
class NemiHaptics {
public:
    NemiHaptics(const Timers& clock, HapticPerformer& performer);

    void fire(NemiHapticKind kind);

private:
    const Timers& clock_;
    HapticPerformer& performer_;
    NemiHapticThrottle throttle_;
};

} // namespace nemi
