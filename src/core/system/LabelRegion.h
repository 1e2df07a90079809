#pragma once

#include "core/geometry/Vec2.h"
#include "core/protocol/DeviceHello.h"
#include "core/system/GlobalSpace.h"

#include <cstdint>

namespace nemi {

// The part of a display that is read to find the text around a point: at
// most 640 x 360 points centred on the point and pushed back inside the
// display, captured at the display's scale but never above 2, so one read
// recognises at most 1280 x 720 pixels.
struct LabelRegion {
    static constexpr double maxWidth = 640;
    static constexpr double maxHeight = 360;
    static constexpr double maxScale = 2;

    // In global points.
    GlobalRect area;
    // The same, from the display's top-left corner.
    GlobalRect source;
    // The size of the picture to take; each side at least 1.
    std::int64_t pixelWidth = 1;
    std::int64_t pixelHeight = 1;
    // The point, normalised to the area (0 to 1, y down).
    Vec2 point;

    static LabelRegion around(GlobalPoint point, const DisplayInfo& display);

    bool operator==(const LabelRegion&) const = default;
};

} // namespace nemi
