#pragma once

#include "core/RawValue.h"
#include "core/geometry/AnimationName.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What the cat is doing when nothing physical is happening to it. Raw values
// are the case names exactly.
enum class PersonalityState {
    idle,
    blink,
    walk,
    run,
    sit,
    groom,
    yawn,
    sleep,
    wake,
    eat,
    petted,
    lookAtCursor,
    chaseCursor,
    jumpTakeoff,
    jumpAir,
    jumpLand,
    hop,
};

template <>
inline constexpr std::array<PersonalityState, 17> allCases<PersonalityState> = {
    PersonalityState::idle,
    PersonalityState::blink,
    PersonalityState::walk,
    PersonalityState::run,
    PersonalityState::sit,
    PersonalityState::groom,
    PersonalityState::yawn,
    PersonalityState::sleep,
    PersonalityState::wake,
    PersonalityState::eat,
    PersonalityState::petted,
    PersonalityState::lookAtCursor,
    PersonalityState::chaseCursor,
    PersonalityState::jumpTakeoff,
    PersonalityState::jumpAir,
    PersonalityState::jumpLand,
    PersonalityState::hop,
};

QString rawValue(PersonalityState state);

AnimationName animation(PersonalityState state);
// Walking, running and chasing the pointer.
bool isLocomotion(PersonalityState state);
bool usesRunSpeed(PersonalityState state);

} // namespace nemi
