#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// What is happening to the cat physically.
enum class PetPhase {
    standing,
    walking,
    falling,
    dragged,
    thrown,
};

template <>
inline constexpr std::array<PetPhase, 5> allCases<PetPhase> = {
    PetPhase::standing,
    PetPhase::walking,
    PetPhase::falling,
    PetPhase::dragged,
    PetPhase::thrown,
};

QString rawValue(PetPhase value);

// Falling, dragged or thrown: the cat is not moving by itself.
bool isPhysical(PetPhase phase);
// Standing or walking: the cat's feet are on a surface.
bool isOnGround(PetPhase phase);

} // namespace nemi
