#pragma once

#include "core/pet/LocomotionState.h"
#include "core/pet/PetPhase.h"
#include "overlay/OverlayFrame.h"

namespace nemi {

struct PetSnapshot;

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

// What neither the frame nor the engine's snapshot carries.
struct Surroundings {
    bool lowPower = false;
    bool pointerAwake = false;
    int displayMaxRate = 60;
    bool hurrying = false;
    bool flying = false;
};

// The inputs of a frame: the snapshot the engine left after its step, the
// frame's press and fade, and the surroundings.
Inputs inputsOf(const PetSnapshot& snapshot, const OverlayFrame& frame, const Surroundings& surroundings);

// The display's fast rate: its maximum within 60...120, or 60 in low-power mode.
float fastRate(int displayMaxRate, bool lowPower);

float rate(const Inputs& inputs);

} // namespace FrameRatePolicy
} // namespace nemi
