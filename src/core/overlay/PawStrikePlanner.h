#pragma once

#include "core/RawValue.h"
#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Vec2.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// From the cat's feet to its paw tip at contact: x forward along the cat's
// facing, y up; points.
struct ContactVector {
    double x = 0;
    double y = 0;

    bool operator==(const ContactVector&) const = default;
};

// What the planner is asked: the point to touch and what it knows of the
// cat and the screens; desktop points, y up.
struct StrikeRequest {
    Vec2 target;
    // Where the cat stands now, and its facing: for travel and ties.
    Vec2 feet;
    Facing facing = Facing::right;
    // The screens the cat may appear on, in order.
    std::vector<ScreenDesc> displays;
    // The paw contacts of the standing strike at mid height and of the low
    // one; absent when the pack has none.
    std::optional<ContactVector> mid;
    std::optional<ContactVector> low;
    double halfWidth = 0;
    double standHeight = 0;
    // Rectangles the cat's body and reach must not overlap: the app's own panels.
    std::vector<Rect> avoid;

    bool operator==(const StrikeRequest&) const = default;
};

// Where and how the cat stands to touch the target.
struct StrikePlan {
    enum class Band { mid, low };

    Band band = Band::mid;
    Facing facing = Facing::right;
    Vec2 feet;
    // The id of the screen that holds the target.
    std::int64_t display = 0;
    // How far below the paw the target lies when even the lowest stance
    // cannot reach it; 0 when the paw reaches.
    double shortfall = 0;

    bool operator==(const StrikePlan&) const = default;
};

QString rawValue(StrikePlan::Band band);

template <>
inline constexpr std::array allCases<StrikePlan::Band> = {
    StrikePlan::Band::mid,
    StrikePlan::Band::low,
};

// Where the cat stands to paw a point: on the screen that holds it, with the
// paw act that reaches it best, beside it on the side nearer the cat, clear
// of the app's panels where it can be, and never off the visible area.
namespace PawStrikePlanner {

// The feet may go down to this height above the screen's bottom edge.
inline constexpr double bottomMargin = 4.0;
// A stand height this close to the visible area's bottom snaps onto it.
inline constexpr double floorTolerance = 1.5;
// The share of the stand height by which the cat may rise above the visible area.
inline constexpr double topOverflow = 0.25;
// Kept between the cat's body and the visible area's sides.
inline constexpr double edgeMargin = 8.0;

// None when no screen holds the target or no band finds a place.
std::optional<StrikePlan> plan(const StrikeRequest& request);
// The lowest feet height on a screen.
double lowestStance(const ScreenDesc& screen);

} // namespace PawStrikePlanner
} // namespace nemi
