#pragma once

#include "core/geometry/Interval.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

#include <optional>
#include <vector>

namespace nemi {

// Keeps the desktop cat off the program's own windows (the sign-in window,
// the first-run card, the home window, an approval card), where it would
// stand over their buttons and take the clicks meant for them: a cat whose
// box meets one of them steps aside along its floor to the nearest place
// clear of them all, and keeps out of sight while no place is. Desktop
// points, y up.
struct CatClearance {
    // How far a cat that steps aside stands from the windows it clears, in
    // points: its box is worked out again from its new feet, and a place
    // right at a window's edge would meet the window by a rounding.
    static constexpr double gap = 1;

    // Whether the box meets any of the windows; sharing an edge is clear.
    static bool covered(const Rect& box, const std::vector<Rect>& windows);
    // Where feet standing at `feet` with that box go to clear every window:
    // the same feet when the box is clear, else the nearest place along the
    // floor at the same height, `gap` clear of the windows, whose box stays
    // on the floor (`floor`, the span of the screen's visible frame); none
    // when no such place is clear.
    static std::optional<Vec2> aside(const Rect& box, Vec2 feet, const Interval& floor, const std::vector<Rect>& windows);
};

} // namespace nemi
