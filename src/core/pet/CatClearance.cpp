#include "core/pet/CatClearance.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

bool meets(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Far below a pixel and far above what adding points together rounds off:
// a box moved to a floor's end may pass it by that.
constexpr double rounding = 1e-6;

Rect shifted(const Rect& box, double dx)
{
    return {box.x + dx, box.y, box.w, box.h};
}

} // namespace

bool CatClearance::covered(const Rect& box, const std::vector<Rect>& windows)
{
    return std::ranges::any_of(windows, [&](const Rect& window) { return meets(box, window); });
}

std::optional<Vec2> CatClearance::aside(
    const Rect& box, Vec2 feet, const Interval& floor, const std::vector<Rect>& windows)
{
    if (!covered(box, windows)) {
        return feet;
    }
    // The places clear of every window run between window edges and the
    // floor's ends, so the nearest one starts or ends at one of them.
    std::vector<double> shifts{floor.x0() - box.minX(), floor.x1() - box.maxX()};
    for (const Rect& window : windows) {
        shifts.push_back(window.minX() - gap - box.maxX());
        shifts.push_back(window.maxX() + gap - box.minX());
    }
    std::optional<double> nearest;
    for (const double dx : shifts) {
        const Rect moved = shifted(box, dx);
        const bool onFloor = moved.minX() >= floor.x0() - rounding && moved.maxX() <= floor.x1() + rounding;
        if (onFloor && !covered(moved, windows) && (!nearest || std::abs(dx) < std::abs(*nearest))) {
            nearest = dx;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    return Vec2{feet.x + *nearest, feet.y};
}

} // namespace nemi
