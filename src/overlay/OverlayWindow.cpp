#include "overlay/OverlayWindow.h"

#include "overlay/linux/X11Desktop.h"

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

} // namespace

OverlayWindow::OverlayWindow(QScreen* screen)
    : QWidget(nullptr,
          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
              | Qt::NoDropShadowWindowHint)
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
    winId();
    if (Display* display = x11::display()) {
        x11::setTakesInput(display, winId(), false);
    }
    applyDrawnRect();
}

void OverlayWindow::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_) {
        return;
    }
    ignoresMouseEvents_ = ignores;
    if (Display* display = x11::display()) {
        x11::setTakesInput(display, winId(), !ignores);
    }
}

void OverlayWindow::orderFront()
{
    if (Display* display = x11::display()) {
        x11::keepOnEveryWorkspace(display, winId());
    }
    show();
    raise();
}

void OverlayWindow::orderOut()
{
    hide();
}

void OverlayWindow::setDrawnRect(const QRect& rect)
{
    if (rect == drawnRect_) {
        return;
    }
    drawnRect_ = rect;
    applyDrawnRect();
}

void OverlayWindow::applyDrawnRect()
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    std::optional<QRect> wanted;
    if (!x11::compositorRunning(display)) {
        wanted = drawnRect_.isEmpty() ? QRect() : drawnRect_;
    }
    if (shapeKnown_ && wanted == shape_) {
        return;
    }
    x11::setVisibleRect(display, winId(), wanted);
    shape_ = wanted;
    shapeKnown_ = true;
}

} // namespace nemi
