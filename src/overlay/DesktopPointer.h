#pragma once

#include "core/geometry/Vec2.h"

namespace nemi {

// Where the pointer is now, in desktop points.
Vec2 desktopPointerLocation();

} // namespace nemi
