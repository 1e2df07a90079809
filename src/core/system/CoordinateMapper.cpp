#include "core/system/CoordinateMapper.h"

#include "core/SaturatingInt.h"
#include "core/system/PixelRounding.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace nemi {

namespace {

// A coordinate pulled into 0 ... size - 1 (a pixel) or 0 ... size (a zoom's
// edge, whose far edges are exclusive) when it lies within the slack outside;
// none beyond. No value of the service can overflow here.
std::optional<std::int64_t> pulledIn(std::int64_t value, std::int64_t size, std::int64_t slack, bool edge)
{
    const std::int64_t last = edge ? size : saturatingSub(size, 1);
    if (value >= 0 && value <= last) {
        return value;
    }
    if (value < 0) {
        return value >= -slack ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    return saturatingSub(value, last) <= slack ? std::optional(last) : std::nullopt;
}

// One axis of a pixel mapped to points from the display's corner.
double localPoint(std::int64_t pixel, double points, std::int64_t pixels, double scale)
{
    double v = points * static_cast<double>(pixel) / static_cast<double>(pixels);
    v = std::round(scale * v) / scale;
    const double upper = points - 1 / scale;
    return upper > 0 ? std::clamp(v, 0.0, upper) : 0.0;
}

} // namespace

CoordinateMapper::CoordinateMapper(const ScreenMeta& frame, std::int64_t edgeSlack)
    : frame_(frame)
    , edgeSlack_(std::max<std::int64_t>(edgeSlack, 0))
{
}

std::optional<PixelPoint> CoordinateMapper::pixel(GlobalPoint point) const
{
    const double w = frame_.pointsWidth;
    const double h = frame_.pointsHeight;
    if (!(w > 0) || !(h > 0)) {
        return std::nullopt;
    }
    const double dx = point.x - frame_.originX;
    const double dy = point.y - frame_.originY;
    if (!(dx >= -0.5 && dx < w + 0.5 && dy >= -0.5 && dy < h + 0.5)) {
        return std::nullopt;
    }
    // The addend keeps a point exactly on a pixel boundary from falling into
    // the pixel before it through rounding error.
    const auto axis = [](double d, std::int64_t pixels, double points) {
        const double exact = std::floor(d * static_cast<double>(pixels) / points + 1e-7);
        return std::clamp(exact, 0.0, static_cast<double>(std::max<std::int64_t>(pixels - 1, 0)));
    };
    return PixelPoint{static_cast<std::int64_t>(axis(dx, frame_.width, w)),
        static_cast<std::int64_t>(axis(dy, frame_.height, h))};
}

GlobalPoint CoordinateMapper::exactPoint(PixelPoint pixel) const
{
    return {frame_.originX + frame_.pointsWidth * static_cast<double>(pixel.x) / static_cast<double>(frame_.width),
        frame_.originY + frame_.pointsHeight * static_cast<double>(pixel.y) / static_cast<double>(frame_.height)};
}

Result<PixelPoint, MappingFailure> CoordinateMapper::clamped(PixelPoint pixel) const
{
    const std::optional<std::int64_t> x = pulledIn(pixel.x, frame_.width, edgeSlack_, false);
    const std::optional<std::int64_t> y = x ? pulledIn(pixel.y, frame_.height, edgeSlack_, false) : std::nullopt;
    if (!x || !y) {
        return std::unexpected(MappingFailure::outsideScreenshot(pixel.x, pixel.y, frame_.width, frame_.height));
    }
    return PixelPoint{*x, *y};
}

Result<MappedPoint, MappingFailure> CoordinateMapper::map(PixelPoint pixel) const
{
    const Result<PixelPoint, MappingFailure> p = clamped(pixel);
    NEMI_TRY(p);
    const double scale = frame_.scale > 0 ? frame_.scale : 1;
    const GlobalPoint point{frame_.originX + localPoint(p->x, frame_.pointsWidth, frame_.width, scale),
        frame_.originY + localPoint(p->y, frame_.pointsHeight, frame_.height, scale)};
    return MappedPoint{*p, point, frame_.display};
}

Result<void, MappingFailure> CoordinateMapper::check(std::int64_t epoch) const
{
    if (epoch != frame_.epoch) {
        return std::unexpected(MappingFailure::screenChanged());
    }
    return {};
}

Result<void, MappingFailure> CoordinateMapper::check(const DisplayLayout& layout, std::int64_t epoch) const
{
    if (Result<void, MappingFailure> same = check(epoch); !same) {
        return same;
    }
    const std::optional<DisplayInfo> display = layout.display(frame_.display);
    if (!display || display->originX != frame_.originX || display->originY != frame_.originY
        || display->pointsWidth != frame_.pointsWidth || display->pointsHeight != frame_.pointsHeight) {
        return std::unexpected(MappingFailure::displayChanged());
    }
    return {};
}

Result<ResolvedAction, MappingFailure> CoordinateMapper::resolve(
    const ComputerAction& action, const std::optional<DisplayLayout>& layout, std::int64_t maxZoomEdgeAllowed) const
{
    if (const auto* zoomStep = std::get_if<ComputerAction::Zoom>(&action.value)) {
        Result<ZoomCrop, MappingFailure> crop = zoom(zoomStep->region, maxZoomEdgeAllowed);
        NEMI_TRY(crop);
        return ResolvedAction{{ComputerAction::Zoom{crop->region}}, {}, *crop};
    }
    ResolvedAction resolved;
    std::vector<PixelPoint> pixels;
    for (const PixelPoint& asked : action.points()) {
        Result<MappedPoint, MappingFailure> mapped = map(asked);
        NEMI_TRY(mapped);
        pixels.push_back(mapped->pixel);
        resolved.points.push_back(*mapped);
    }
    if (layout) {
        for (const MappedPoint& mapped : resolved.points) {
            if (!layout->display(mapped.point)) {
                return std::unexpected(MappingFailure::offEveryDisplay(mapped.pixel.x, mapped.pixel.y));
            }
        }
    }
    resolved.action = replacingPoints(action, pixels);
    return resolved;
}

Result<ZoomCrop, MappingFailure> CoordinateMapper::zoom(PixelRegion region, std::int64_t maxLongEdge) const
{
    if (region.x0 >= region.x1 || region.y0 >= region.y1) {
        return std::unexpected(MappingFailure::emptyZoom());
    }
    const std::optional<std::int64_t> x0 = pulledIn(region.x0, frame_.width, edgeSlack_, true);
    const std::optional<std::int64_t> y0 = pulledIn(region.y0, frame_.height, edgeSlack_, true);
    const std::optional<std::int64_t> x1 = pulledIn(region.x1, frame_.width, edgeSlack_, true);
    const std::optional<std::int64_t> y1 = pulledIn(region.y1, frame_.height, edgeSlack_, true);
    if (!x0 || !y0 || !x1 || !y1 || *x0 >= *x1 || *y0 >= *y1) {
        return std::unexpected(MappingFailure::zoomOutside(frame_.width, frame_.height));
    }
    // Points per sent pixel.
    const double kx = frame_.pointsWidth / static_cast<double>(frame_.width);
    const double ky = frame_.pointsHeight / static_cast<double>(frame_.height);
    const double w = kx * static_cast<double>(*x1 - *x0);
    const double h = ky * static_cast<double>(*y1 - *y0);
    ZoomCrop crop;
    crop.region = {*x0, *y0, *x1, *y1};
    crop.localPoints = {kx * static_cast<double>(*x0), ky * static_cast<double>(*y0), w, h};
    crop.sourcePoints = {crop.localPoints.x + frame_.originX, crop.localPoints.y + frame_.originY, w, h};
    // The display's own density, cut down to the long edge allowed.
    const double density = frame_.scale > 0 ? frame_.scale : 1;
    double outW = w * density;
    double outH = h * density;
    const double longer = std::max(outW, outH);
    if (maxLongEdge >= 1 && longer > static_cast<double>(maxLongEdge)) {
        const double factor = static_cast<double>(maxLongEdge) / longer;
        outW *= factor;
        outH *= factor;
    }
    crop.outputWidth = roundedSide(outW);
    crop.outputHeight = roundedSide(outH);
    return crop;
}

ComputerAction CoordinateMapper::replacingPoints(const ComputerAction& action, const std::vector<PixelPoint>& pixels)
{
    ComputerAction result = action;
    const auto at = [&](std::size_t i, PixelPoint kept) { return i < pixels.size() ? pixels[i] : kept; };
    std::visit(
        [&](auto& step) {
            using Step = std::decay_t<decltype(step)>;
            if constexpr (std::is_same_v<Step, ComputerAction::MouseMove>) {
                step.to = at(0, step.to);
            } else if constexpr (std::is_same_v<Step, ComputerAction::Click>
                || std::is_same_v<Step, ComputerAction::Scroll>) {
                if (step.at) {
                    step.at = at(0, *step.at);
                }
            } else if constexpr (std::is_same_v<Step, ComputerAction::Drag>) {
                step.from = at(0, step.from);
                step.to = at(1, step.to);
            }
        },
        result.value);
    return result;
}

} // namespace nemi
