#include "support/overlay/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nemi::test {

QImage grabScreen(Display* display, QRect area)
{
    XSync(display, False);
    const Screen* screen = DefaultScreenOfDisplay(display);
    area &= QRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
    if (area.isEmpty()) {
        return {};
    }
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
        static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    // The default 24-bit visual keeps red, green and blue in the low three bytes.
    QImage grabbed(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            grabbed.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000U);
        }
    }
    XDestroyImage(image);
    return grabbed;
}

QColor rootPixel(Display* display, QPoint global)
{
    const QImage pixel = grabScreen(display, QRect(global, QSize(1, 1)));
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

bool showsAllOver(Display* display, QRect screen, QRect except, QColor colour)
{
    constexpr int step = 120;
    const auto shows = [&](int x, int y) {
        return except.contains(x, y) || rootPixel(display, QPoint(x, y)) == colour;
    };
    for (int y = screen.top(); y <= screen.bottom(); y += step) {
        for (int x = screen.left(); x <= screen.right(); x += step) {
            if (!shows(x, y) || !shows(screen.right(), y) || !shows(x, screen.bottom())) {
                return false;
            }
        }
    }
    return shows(screen.right(), screen.bottom());
}

} // namespace nemi::test
