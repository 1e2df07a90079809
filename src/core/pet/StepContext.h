#pragma once

#include "core/geometry/Surface.h"
#include "core/pet/EngineInput.h"

#include <vector>

namespace nemi {

// One step as its stages read it: the step's length, the caller's input,
// the step's window tops and whether the button is down at the step's end.
// It lives for the step only; what must outlast the step is the engine's.
struct StepContext {
    // Seconds, clamped to the engine's longest step; 0 for a step that is
    // not a positive finite number.
    double dt = 0;
    const EngineInput& input;
    const std::vector<Surface>& windows;
    bool pressedNow = false;

    double now() const { return input.now; }
    // The clips hop rather than walk.
    bool canHop() const { return input.capabilities.canHop && !input.capabilities.canWalk; }
    bool turnsInPlace() const { return input.capabilities.turnsInPlace; }
    // The renderer shows a seated or lying pose.
    bool seated() const { return input.seated; }
    const GaitReadiness& readiness() const { return input.gaitReadiness; }
};

} // namespace nemi
