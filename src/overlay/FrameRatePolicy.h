#pragma once

#include "core/pet/LocomotionState.h"
#include "core/pet/PetPhase.h"

namespace nemi {

// The frame rate the cat's state deserves: 30 when nothing moves, 60 while it
// walks, fades, hurries or the pointer is near, and the display's fast rate
// (60 to 120, 60 in low-power mode) while it falls, is held, thrown, jumps or
// moves fast.
namespace FrameRatePolicy {

struct Inputs {
    PetPhase phase = PetPhase::standing;
    LocomotionState locomotion = LocomotionState::idle;
    // Points per second.
    double speed = 0;
    bool jumping = false;
    bool lowPower = false;
    bool pointerDown = false;
    bool pointerAwake = false;
    int displayMaxRate = 60;
    bool fading = false;
    bool hurrying = false;
    // Batted file icons are on screen.
    bool flying = false;

    bool operator==(const Inputs&) const = default;
};

// The display's fast rate: its maximum within 60...120, or 60 in low-power mode.
float fastRate(int displayMaxRate, bool lowPower);

float rate(const Inputs& inputs);

} // namespace FrameRatePolicy
} // namespace nemi
