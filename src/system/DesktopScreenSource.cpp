#include "system/DesktopScreenSource.h"

#include "core/Result.h"
#include "core/policy/AppRules.h"
#include "system/FrameEncoder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

std::optional<DisplayInfo> displayWithID(const std::vector<DisplayInfo>& displays, std::int64_t id)
{
    const auto found
        = std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& d) { return d.display == id; });
    return found == displays.end() ? std::nullopt : std::optional(*found);
}

// Whole pixels that hold the rectangle (X has one pixel per point).
QRect pixelsOf(const GlobalRect& rect)
{
    const auto left = static_cast<int>(std::floor(rect.x));
    const auto top = static_cast<int>(std::floor(rect.y));
    const auto right = static_cast<int>(std::ceil(rect.x + rect.w));
    const auto bottom = static_cast<int>(std::ceil(rect.y + rect.h));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A translucent window lets what lies beneath show through.
bool covers(const WindowDescription& window)
{
    return window.alpha.value_or(1.0) >= 1.0;
}

} // namespace

bool DesktopScreenSource::excludedByRules(const std::optional<QString>& appID)
{
    return appID && AppRules::isCaptureExcluded(QStringView(*appID));
}

DesktopScreenSource::DesktopScreenSource(std::shared_ptr<DesktopInspection> desktop,
    std::shared_ptr<ScreenGrabber> grabber, Exclusion isExcluded, double timeout, Uptime uptime)
    : desktop_(std::move(desktop))
    , grabber_(std::move(grabber))
    , isExcluded_(std::move(isExcluded))
    , timeout_(timeout)
    , uptime_(uptime ? std::move(uptime) : Uptime(steadySeconds))
{
}

void DesktopScreenSource::setDrawnRegion(DrawnRegion drawn)
{
    const std::lock_guard lock(mutex_);
    drawn_ = std::move(drawn);
}

std::expected<DesktopScreenSource::ContentFilter, CaptureFailure> DesktopScreenSource::contentFilter(
    std::int64_t display, bool fresh)
{
    {
        const std::lock_guard lock(mutex_);
        if (!fresh && cached_ && cached_->display == display && uptime_() - cached_->made < cacheLife) {
            return *cached_;
        }
    }
    // Found outside the lock: two threads may find one at once, and the later
    // one is kept.
    if (!displayWithID(desktop_->displays(), display)) {
        return std::unexpected(CaptureFailure::of(CaptureFailure::Kind::noDisplay));
    }
    ContentFilter filter{display, {}, {desktop_->ownPID()}, 0};
    for (const WindowDescription& window : desktop_->windows()) {
        const bool own = window.pid == desktop_->ownPID();
        if (!own && !isExcluded_(window.appID)) {
            continue;
        }
        if (window.number) {
            filter.windows.insert(*window.number);
        }
        if (window.pid) {
            filter.processes.insert(*window.pid);
        }
    }
    filter.made = uptime_();
    const std::lock_guard lock(mutex_);
    cached_ = filter;
    return filter;
}

DesktopScreenSource::DrawnRegion DesktopScreenSource::drawnRegion()
{
    const std::lock_guard lock(mutex_);
    return drawn_;
}

QRegion DesktopScreenSource::ownArea(const WindowDescription& window, const DrawnRegion& drawn)
{
    QRegion area(pixelsOf(*window.bounds));
    if (window.number) {
        std::optional<QRegion> shape = drawn ? drawn(*window.number) : std::nullopt;
        if (!shape) {
            shape = grabber_->shape(*window.number, timeout_);
        }
        // A shape that cannot be read leaves the whole window covered.
        if (shape) {
            area &= *shape;
        }
    }
    return area;
}

QRegion DesktopScreenSource::ownWindows(std::int64_t display)
{
    const std::vector<DisplayInfo> displays = desktop_->displays();
    const std::optional<DisplayInfo> shown = displayWithID(displays, display);
    if (!shown) {
        return {};
    }
    const DrawnRegion drawn = drawnRegion();
    const std::int32_t ownPID = desktop_->ownPID();
    QRegion own;
    for (const WindowDescription& window : desktop_->windows()) {
        if (window.bounds && window.pid == ownPID) {
            own += ownArea(window, drawn);
        }
    }
    return own & pixelsOf(GlobalRect{shown->originX, shown->originY, shown->pointsWidth, shown->pointsHeight});
}

QRegion DesktopScreenSource::hidden(const ContentFilter& filter)
{
    const DrawnRegion drawn = drawnRegion();
    const std::int32_t ownPID = desktop_->ownPID();
    QRegion covered;
    QRegion hidden;
    // Front to back: what lies in front of a window hides that part of it.
    for (const WindowDescription& window : desktop_->windows()) {
        if (!window.bounds) {
            continue;
        }
        const bool own = window.pid == ownPID;
        const QRegion area = own ? ownArea(window, drawn) : QRegion(pixelsOf(*window.bounds));
        const bool excluded = own || (window.number && filter.windows.contains(*window.number))
            || (window.pid && filter.processes.contains(*window.pid));
        if (excluded) {
            hidden += area - covered;
        }
        if (covers(window)) {
            covered += area;
        }
    }
    return hidden;
}

std::expected<QImage, CaptureFailure> DesktopScreenSource::capture(const CaptureRequest& request)
{
    if (const std::optional<CaptureFailure> unreachable = grabber_->reachable(timeout_)) {
        return std::unexpected(*unreachable);
    }
    const std::expected<ContentFilter, CaptureFailure> filter = contentFilter(request.display, request.fresh);
    NEMI_TRY(filter);
    const std::optional<DisplayInfo> display = displayWithID(desktop_->displays(), request.display);
    if (!display) {
        return std::unexpected(CaptureFailure::of(CaptureFailure::Kind::noDisplay));
    }
    const GlobalRect frame{display->originX, display->originY, display->pointsWidth, display->pointsHeight};
    QRect source = pixelsOf(frame);
    if (request.crop) {
        source &= pixelsOf(GlobalRect{
            frame.x + request.crop->x, frame.y + request.crop->y, request.crop->w, request.crop->h});
    }
    if (source.isEmpty()) {
        return std::unexpected(CaptureFailure::failedWith(QStringLiteral("the part asked for is off the display")));
    }
    const QRegion covered = hidden(*filter);
    std::expected<QImage, CaptureFailure> grabbed = grabber_->grab(source, timeout_);
    if (!grabbed) {
        return grabbed;
    }
    QImage image = std::move(*grabbed);
    const QRegion inside = covered.intersected(source).translated(-source.topLeft());
    if (!inside.isEmpty()) {
        QPainter painter(&image);
        for (const QRect& part : inside) {
            painter.fillRect(part, fill());
        }
    }
    return FrameEncoder::fitted(image, std::max<std::int64_t>(request.width, 1), std::max<std::int64_t>(request.height, 1));
}

} // namespace nemi
