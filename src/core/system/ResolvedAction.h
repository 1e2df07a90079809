#pragma once

#include "core/protocol/ComputerAction.h"
#include "core/protocol/PixelGeometry.h"
#include "core/system/GlobalSpace.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// The part of a screenshot a zoom step shows, and where it lies on screen.
struct ZoomCrop {
    PixelRegion region; // screenshot pixels, far edges exclusive, clamped to the shot
    GlobalRect sourcePoints; // the region in global points
    GlobalRect localPoints; // the region in points from the display's top-left corner
    std::int64_t outputWidth = 1; // pixel size of the zoomed picture to send
    std::int64_t outputHeight = 1;

    // The pixel of the full screenshot under a pixel of the zoomed picture:
    // its centre is mapped, so every pixel lands inside the region.
    PixelPoint fullFramePixel(std::int64_t cropX, std::int64_t cropY) const;

    bool operator==(const ZoomCrop&) const = default;
};

// One screenshot pixel of a step and the global point input goes to.
struct MappedPoint {
    PixelPoint pixel; // after edge clamping
    GlobalPoint point;
    std::int64_t display = 0; // the screenshot's display

    bool operator==(const MappedPoint&) const = default;
};

// A computer-use step mapped onto the screens.
struct ResolvedAction {
    ComputerAction action; // its points clamped into the screenshot
    std::vector<MappedPoint> points; // in the order of the action's points
    std::optional<ZoomCrop> zoom; // only for a zoom step

    bool operator==(const ResolvedAction&) const = default;
};

} // namespace nemi
