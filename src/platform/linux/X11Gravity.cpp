#include "platform/linux/X11Gravity.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>

namespace nemi::x11 {

void keepPictureAtBottom(WindowId window)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.bit_gravity = SouthWestGravity;
    XChangeWindowAttributes(display, window, CWBitGravity, &attributes);
    XFlush(display);
}

} // namespace nemi::x11
