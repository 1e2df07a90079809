#include "overlay/FrameRatePolicy.h"

#include "core/pet/PetSnapshot.h"

#include <algorithm>

namespace nemi::FrameRatePolicy {

namespace {

constexpr double fastSpeed = 200;

bool needsFastRate(const Inputs& in)
{
    if (in.pointerDown || in.phase == PetPhase::dragged || in.jumping || in.phase == PetPhase::falling
        || in.phase == PetPhase::thrown || in.speed > fastSpeed) {
        return true;
    }
    switch (in.locomotion) {
    case LocomotionState::crouch:
    case LocomotionState::air:
    case LocomotionState::land:
    case LocomotionState::held:
        return true;
    default:
        return false;
    }
}

bool moves(const Inputs& in)
{
    if (in.phase == PetPhase::walking) {
        return true;
    }
    switch (in.locomotion) {
    case LocomotionState::turn:
    case LocomotionState::start:
    case LocomotionState::walk:
    case LocomotionState::run:
    case LocomotionState::stop:
        return true;
    default:
        return false;
    }
}

} // namespace

Inputs inputsOf(const PetSnapshot& snapshot, const OverlayFrame& frame, const Surroundings& surroundings)
{
    return {.phase = snapshot.phase,
        .locomotion = snapshot.locomotion,
        .speed = snapshot.velocity.length(),
        .jumping = snapshot.jump.has_value(),
        .lowPower = surroundings.lowPower,
        .pointerDown = frame.pointerDown,
        .pointerAwake = surroundings.pointerAwake,
        .displayMaxRate = surroundings.displayMaxRate,
        .fading = frame.alpha > 0 && frame.alpha < 1,
        .hurrying = surroundings.hurrying,
        .flying = surroundings.flying};
}

float fastRate(int displayMaxRate, bool lowPower)
{
    return lowPower ? 60.0f : static_cast<float>(std::clamp(displayMaxRate, 60, 120));
}

float rate(const Inputs& in)
{
    if (needsFastRate(in)) {
        return fastRate(in.displayMaxRate, in.lowPower);
    }
    if (moves(in) || in.fading || in.hurrying || in.pointerAwake || in.flying) {
        return 60;
    }
    return 30;
}

} // namespace nemi::FrameRatePolicy
