#include "support/overlay/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nemi::test {

QColor rootPixel(Display* display, QPoint global)
{
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), global.x(), global.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // The default 24-bit visual keeps red, green and blue in the low three bytes.
    return QColor(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
        static_cast<int>(pixel & 0xFF));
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
