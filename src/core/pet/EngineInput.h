#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "core/pet/GaitReadiness.h"
#include "core/pet/MotionCapabilities.h"
#include "core/pet/PointerEvent.h"

#include <optional>
#include <vector>

namespace nemi {

// How far the drawn cat reaches to the left and to the right of its feet,
// in points.
struct DrawnReach {
    double left = 0;
    double right = 0;

    bool operator==(const DrawnReach&) const = default;
};

// What the caller hands the engine with every step.
struct EngineInput {
    std::optional<Vec2> pointer;
    bool pointerDown = false;
    // The cat stays where it is and its timers stand still.
    bool paused = false;
    double now = 0;
    MotionCapabilities capabilities = MotionCapabilities::none();
    GaitReadiness gaitReadiness;
    // Button events since the previous step, oldest first.
    std::vector<PointerEvent> pointerEvents;
    // The drawn cat's frame; absent means the engine's own box.
    std::optional<Rect> hitRect;
    // Where the drawn cat reaches around its feet; a landing keeps all of it
    // on the screens. Absent: the engine's own width.
    std::optional<DrawnReach> reach;
    bool holdsStill = false;
    // The renderer shows a seated or lying pose.
    bool seated = false;

    bool operator==(const EngineInput&) const = default;
};

} // namespace nemi
