#pragma once

#include "core/geometry/AnimationName.h"
#include "core/geometry/Facing.h"
#include "core/geometry/Vec2.h"
#include "core/pet/JumpIntent.h"
#include "core/pet/LocomotionState.h"
#include "core/pet/Mood.h"
#include "core/pet/OverlayGesture.h"
#include "core/pet/PersonalityState.h"
#include "core/pet/PetPhase.h"
#include "core/pet/PlannedJump.h"
#include "core/pet/SurfaceKind.h"

#include <QString>

#include <optional>

namespace nemi {

// The engine's output of one step: the only thing the renderer and the overlay
// read of the cat.
struct PetSnapshot {
    Vec2 feet;
    Vec2 velocity;
    Facing facing = Facing::right;
    AnimationName animation = AnimationName::idle;
    PetPhase phase = PetPhase::standing;
    std::optional<QString> surfaceId;
    PersonalityState personality = PersonalityState::idle;
    Mood mood;
    std::optional<JumpIntent> jump;
    std::optional<double> groundY;
    // Where the cat is held, relative to the feet, while dragged.
    std::optional<Vec2> grabOffset;
    double landingImpact = 0;
    double hopOffset = 0;
    double dragTilt = 0;
    std::optional<double> timeToRest;
    SurfaceKind surfaceKind = SurfaceKind::floor;
    // The real ground under a perched cat.
    std::optional<double> realGroundY;
    std::optional<PlannedJump> plannedJump;
    LocomotionState locomotion = LocomotionState::idle;
    double turnProgress = 0;
    Facing heading = Facing::right;
    double targetSpeed = 0;
    std::optional<double> distanceToGoal;
    bool coasting = false;
    // A move that must be drawn without blending.
    bool discontinuity = false;
    std::optional<OverlayGesture> overlay;
    double overlayProgress = 0;
    // The cat was tapped in this step: the caller acts on it once the step is done.
    bool tapped = false;

    bool operator==(const PetSnapshot&) const = default;
};

} // namespace nemi
