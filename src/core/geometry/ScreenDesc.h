#pragma once

#include "core/geometry/Rect.h"

#include <cstdint>

namespace nemi {

// One display as the engine sees it; visibleFrame leaves out the panels and docks.
struct ScreenDesc {
    std::int64_t id = 0;
    Rect frame;
    Rect visibleFrame;

    bool operator==(const ScreenDesc&) const = default;
};

} // namespace nemi
