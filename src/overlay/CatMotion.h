#pragma once

#include "core/geometry/Vec2.h"

#include <optional>

namespace nemi {

// The stage of a small hop, for the renderer's crouch and landing.
enum class HopStage { crouch, air, land };

// The cat's physical state of one frame, as the overlay hands it to the
// renderer: built from the engine's interpolated snapshot, in desktop points
// (y up) and seconds.
struct CatMotion {
    // Points per second. In a hop's air stage the vertical part is the hop's
    // own launch speed running from +launch to -launch over the hop.
    Vec2 velocity;
    // 0...1 while a jump is under way.
    std::optional<double> jumpProgress;
    // How hard the cat last landed, points per second; a hop's launch speed
    // during its land stage.
    double landingImpact = 0;
    // Where the pointer holds the cat, relative to the feet; only while held.
    std::optional<Vec2> grabOffset;
    // Feet above the ground under them, never negative.
    double heightAboveGround = 0;
    // Only while the hop animation is shown and the engine crouches, flies or lands.
    std::optional<HopStage> hopStage;
    double hopOffset = 0;
    // Radians of swing while dragged.
    double dragTilt = 0;
    // 0...1 of the engine's planned jump.
    std::optional<double> plannedJumpProgress;
    std::optional<double> timeToRest;
    // Seconds to hold the landing; present exactly when landingImpact is above 0.
    std::optional<double> landingHold;

    bool operator==(const CatMotion&) const = default;
};

} // namespace nemi
