#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

namespace nemi {

// Flips window-server geometry (origin at the primary screen's top-left, y down)
// into desktop points (origin at its bottom-left, y up).
namespace Coordinates {

inline Rect appKitRect(double cgX, double cgY, double width, double height, double primaryHeight)
{
    return {cgX, primaryHeight - cgY - height, width, height};
}

inline Vec2 appKitPoint(double cgX, double cgY, double primaryHeight)
{
    return {cgX, primaryHeight - cgY};
}

} // namespace Coordinates
} // namespace nemi
