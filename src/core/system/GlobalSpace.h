#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

namespace nemi {

// The desktop as the window server and the service see it: the origin is the
// top-left corner of the main display and y grows downward. System access
// and computer use keep their points and rectangles in this space, never
// converted to the engine's y-up desktop points; these names say so.
using GlobalPoint = Vec2;
// (x, y) is the top-left corner.
using GlobalRect = Rect;

// Whether the rectangle holds the point, its left and top edges inside and
// its right and bottom edges outside: a point on a shared edge belongs to
// one rectangle only.
inline bool holds(const GlobalRect& rect, GlobalPoint point)
{
    return rect.x <= point.x && point.x < rect.x + rect.w && rect.y <= point.y && point.y < rect.y + rect.h;
}

} // namespace nemi
