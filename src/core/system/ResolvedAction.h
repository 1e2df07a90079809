#pragma once

#include "core/geometry/Rect.h"
#include "core/protocol/ComputerAction.h"
#include "core/protocol/PixelGeometry.h"

#include <cstdint>
#include <optional>

namespace nemi {

// The part of a screenshot a zoom step shows, and where it lies on screen.
struct ZoomCrop {
    PixelRegion region; // screenshot pixels, far edges exclusive, clamped to the shot
    Rect sourcePoints; // the region in global points
    Rect localPoints; // the region in points from the display's top-left corner
    std::int64_t outputWidth = 1; // pixel size of the zoomed picture to send
    std::int64_t outputHeight = 1;

    bool operator==(const ZoomCrop&) const = default;
};

// A computer-use step mapped onto the screens.
struct ResolvedAction {
    ComputerAction action;
    std::optional<ZoomCrop> zoom; // only for a zoom step that sets it

    bool operator==(const ResolvedAction&) const = default;
};

} // namespace nemi
