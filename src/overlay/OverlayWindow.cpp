#include "overlay/OverlayWindow.h"

#include "overlay/IdleBackingStore.h"
#include "overlay/OverlayView.h"
#include "overlay/ScreenMapping.h"
#include "platform/WindowShaper.h"
#include "platform/linux/X11EveryWorkspace.h"
#include "system/DrawnRegions.h"

#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

int refreshRateOf(const QScreen* screen)
{
    const double rate = screen ? screen->refreshRate() : 0.0;
    if (!std::isfinite(rate) || rate < 60 || rate > 1000) {
        return 60;
    }
    return static_cast<int>(std::lround(rate));
}

// How far `to` lies from `from` when it is the same region moved, nothing
// otherwise (nor when the two are the same).
std::optional<QPoint> moveBetween(const QRegion& from, const QRegion& to)
{
    const QRect a = from.boundingRect();
    const QRect b = to.boundingRect();
    if (a.isEmpty() || a.size() != b.size() || a.topLeft() == b.topLeft() || from.rectCount() != to.rectCount()) {
        return std::nullopt;
    }
    const QPoint by = b.topLeft() - a.topLeft();
    const bool moved
        = std::equal(from.begin(), from.end(), to.begin(), [&](const QRect& x, const QRect& y) { return x.translated(by) == y; });
    return moved ? std::optional(by) : std::nullopt;
}

// The view draws in Qt's scaled points; the server works in device pixels.
QRegion inPixels(const QRegion& points, double ratio)
{
    if (ratio == 1) {
        // Rebuilding the region rectangle by rectangle costs a union per rectangle.
        return points;
    }
    QRegion pixels;
    for (const QRect& rect : points) {
        pixels += QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio).toAlignedRect();
    }
    return pixels;
}

} // namespace

OverlayWindow::OverlayWindow(QScreen* screen, WindowShaper& shaper, DrawnRegions* published)
    : QWidget(nullptr,
          Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus
              | Qt::NoDropShadowWindowHint)
    , shaper_(shaper)
    , published_(published)
    , overlayView_(new OverlayView(this,
          ScreenMapping::toDesktop(screen ? screen->geometry() : QRect(), ScreenMapping::primaryHeight())))
    , maxRefreshRate_(refreshRateOf(screen))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    // The native window must exist before its input region can be emptied.
    windowID_ = static_cast<std::int64_t>(winId());
    shaper_.setTakesInput(winId(), false);
    overlayView_->setGeometry(rect());
    // Hands over the view's empty region at once, which shapes the new window.
    overlayView_->setOnDrawnRegionChanged([this](const QRegion& region) { setDrawnRegion(region); });
    new IdleBackingStore(*this);
}

OverlayWindow::~OverlayWindow()
{
    if (published_) {
        published_->forget(windowID_);
    }
}

void OverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlayView_->setGeometry(rect());
}

void OverlayWindow::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_) {
        return;
    }
    ignoresMouseEvents_ = ignores;
    applyInputRegion();
}

void OverlayWindow::setCatFrame(const Rect& frame)
{
    overlayView_->setCatFrameGlobal(frame);
    if (!ignoresMouseEvents_) {
        applyInputRegion();
    }
}

void OverlayWindow::applyInputRegion()
{
    const QRegion wanted = ignoresMouseEvents_
        ? QRegion()
        : inPixels(overlayView_->toView(overlayView_->catFrameGlobal()).toAlignedRect(), devicePixelRatioF());
    if (wanted == input_) {
        return;
    }
    input_ = wanted;
    shaper_.setInputRegion(winId(), wanted);
}

void OverlayWindow::orderFront()
{
    // A window shown goes on top by itself, and is put back below the
    // panels by the program's stacking; raising one already shown would lift
    // the cat over a panel.
    if (!isVisible()) {
        x11::keepOnEveryWorkspace(winId());
        show();
    }
}

void OverlayWindow::orderOut()
{
    hide();
}

void OverlayWindow::setDrawnRegion(const QRegion& region)
{
    if (region == drawnRegion_ && shapeKnown_) {
        return;
    }
    drawnRegion_ = region;
    applyDrawnRegion();
}

void OverlayWindow::setCompositing(bool compositing)
{
    if (compositing == compositing_) {
        return;
    }
    compositing_ = compositing;
    overlayView_->setBlended(compositing);
    applyDrawnRegion();
}

void OverlayWindow::applyDrawnRegion()
{
    const QRegion pixels = inPixels(drawnRegion_, devicePixelRatioF());
    if (published_) {
        published_->set(windowID_, pixels.translated(originInPixels()));
    }
    const std::optional<QRegion> wanted = compositing_ ? std::nullopt : std::optional(pixels);
    if (shapeKnown_ && wanted == shape_) {
        return;
    }
    const std::optional<QPoint> moved = shapeKnown_ && shape_ && wanted ? moveBetween(*shape_, *wanted) : std::nullopt;
    if (moved) {
        shaper_.moveVisibleRegion(winId(), *moved, *wanted);
    } else {
        shaper_.setVisibleRegion(winId(), wanted);
    }
    shape_ = wanted;
    shapeKnown_ = true;
}

QPoint OverlayWindow::originInPixels() const
{
    // Qt keeps a screen's origin where the server has it and scales only
    // what lies within the screen.
    const QScreen* on = screen();
    const QPoint origin = on ? on->geometry().topLeft() : QPoint();
    return origin + (QPointF(geometry().topLeft() - origin) * devicePixelRatioF()).toPoint();
}

} // namespace nemi
