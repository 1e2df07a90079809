#include "platform/linux/X11WindowShaper.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace nemi {

void X11WindowShaper::setTakesInput(WId window, bool takesInput)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    if (takesInput) {
        XShapeCombineMask(display, window, ShapeInput, 0, 0, None, ShapeSet);
    } else {
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    XFlush(display);
}

void X11WindowShaper::setVisibleRegion(WId window, const std::optional<QRegion>& region)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    if (!region) {
        XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return;
    }
    std::vector<XRectangle> rects;
    // X rectangles are 16-bit; no window is larger.
    for (const QRect& rect : region->intersected(QRect(0, 0, 32767, 32767))) {
        rects.push_back({static_cast<short>(rect.x()), static_cast<short>(rect.y()),
            static_cast<unsigned short>(rect.width()), static_cast<unsigned short>(rect.height())});
    }
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
        ShapeSet, YXBanded);
    XFlush(display);
}

void X11WindowShaper::sync()
{
    if (Display* display = x11::display()) {
        XSync(display, False);
    }
}

} // namespace nemi
