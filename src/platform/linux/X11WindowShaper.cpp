#include "platform/linux/X11WindowShaper.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace nemi {

Display* X11WindowShaper::display()
{
    if (!display_) {
        display_ = x11::display();
    }
    return display_;
}

void X11WindowShaper::setTakesInput(WId window, bool takesInput)
{
    Display* display = this->display();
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
    Display* display = this->display();
    if (!display) {
        return;
    }
    if (!region) {
        XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return;
    }
    std::vector<XRectangle> rects;
    rects.reserve(static_cast<std::size_t>(region->rectCount()));
    // X rectangles are 16-bit; no window is larger.
    const QRect fits(0, 0, 32767, 32767);
    for (const QRect& rect : fits.contains(region->boundingRect()) ? *region : region->intersected(fits)) {
        rects.push_back({static_cast<short>(rect.x()), static_cast<short>(rect.y()),
            static_cast<unsigned short>(rect.width()), static_cast<unsigned short>(rect.height())});
    }
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
        ShapeSet, YXBanded);
    XFlush(display);
}

void X11WindowShaper::sync()
{
    if (Display* display = this->display()) {
        XSync(display, False);
    }
}

} // namespace nemi
