#pragma once

#include "core/pet/DragFollow.h"
#include "core/pet/FixedStepper.h"
#include "core/pet/PetConfig.h"

namespace nemi {

// The one fixed tuning of the desktop cat: the engine's configuration before
// it is scaled to the cat's size, the stepper that turns frame time into
// 120 Hz engine steps, and the smoothing of the drawn feet while dragged.
// Each call gives a fresh value the caller may change.
namespace BaseEngineConfig {

inline PetConfig petConfig()
{
    return PetConfig{};
}

inline constexpr double stepLength = 1.0 / 120;
inline constexpr double maxAccumulated = 0.25;

inline FixedStepper stepper()
{
    return FixedStepper(stepLength, maxAccumulated);
}

inline DragFollowSettings dragFollow()
{
    return DragFollowSettings{};
}

} // namespace BaseEngineConfig
} // namespace nemi
