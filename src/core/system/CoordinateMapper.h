#pragma once

#include "core/Result.h"
#include "core/protocol/ComputerAction.h"
#include "core/protocol/PixelGeometry.h"
#include "core/protocol/ScreenMeta.h"
#include "core/system/DisplayLayout.h"
#include "core/system/MappingFailure.h"
#include "core/system/ResolvedAction.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// Between the pixels of the screenshot the service last saw and global
// points. Lives for one step. Coordinates of any size from the service end in
// a MappingFailure: each is compared with the picture's size before any
// arithmetic on it.
class CoordinateMapper {
public:
    static constexpr std::int64_t defaultEdgeSlack = 2;
    // The long edge the session allows a zoomed picture.
    static constexpr std::int64_t maxZoomEdge = 1280;

    // A negative slack is taken as none.
    explicit CoordinateMapper(const ScreenMeta& frame, std::int64_t edgeSlack = defaultEdgeSlack);

    const ScreenMeta& frame() const { return frame_; }
    std::int64_t edgeSlack() const { return edgeSlack_; }

    // The pixel that shows a global point, with half a point of slack around
    // the display; none off it.
    std::optional<PixelPoint> pixel(GlobalPoint point) const;
    // The top-left corner of a pixel, neither snapped nor clamped.
    GlobalPoint exactPoint(PixelPoint pixel) const;
    // A pixel up to the edge slack outside the picture is taken as the edge
    // pixel; further out it is refused.
    Result<PixelPoint, MappingFailure> clamped(PixelPoint pixel) const;
    // The clamped pixel and the global point it stands for, snapped to the
    // display's device pixels and kept off its far edges.
    Result<MappedPoint, MappingFailure> map(PixelPoint pixel) const;

    // Whether the screenshot is still that of the screen: the same epoch and,
    // with a layout, its display where it was.
    Result<void, MappingFailure> check(std::int64_t epoch) const;
    Result<void, MappingFailure> check(const DisplayLayout& layout, std::int64_t epoch) const;

    // A step in screenshot pixels made ready to act on: every point mapped
    // (and, with a layout, on a display), or a zoom's crop.
    Result<ResolvedAction, MappingFailure> resolve(
        const ComputerAction& action, const std::optional<DisplayLayout>& layout, std::int64_t maxZoomEdge) const;
    Result<ZoomCrop, MappingFailure> zoom(PixelRegion region, std::int64_t maxLongEdge) const;

    // The action with its points, in order, replaced.
    static ComputerAction replacingPoints(const ComputerAction& action, const std::vector<PixelPoint>& pixels);

    bool operator==(const CoordinateMapper&) const = default;

private:
    ScreenMeta frame_;
    std::int64_t edgeSlack_;
};

} // namespace nemi
