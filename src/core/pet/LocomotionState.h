#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// How the cat is getting about; the legal moves between states are kept by LocomotionMachine.
enum class LocomotionState {
    idle,
    turn,
    start,
    walk,
    run,
    stop,
    crouch,
    air,
    land,
    held,
    placed,
};

template <>
inline constexpr std::array<LocomotionState, 11> allCases<LocomotionState> = {
    LocomotionState::idle,
    LocomotionState::turn,
    LocomotionState::start,
    LocomotionState::walk,
    LocomotionState::run,
    LocomotionState::stop,
    LocomotionState::crouch,
    LocomotionState::air,
    LocomotionState::land,
    LocomotionState::held,
    LocomotionState::placed,
};

QString rawValue(LocomotionState value);

} // namespace nemi
