#include "platform/linux/X11Input.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>

namespace nemi::x11 {

Result<RawEvents> openRawEvents(int rawEventType, bool selected)
{
    const Result<Display*> opened = x11::openConnection();
    NEMI_TRY(opened);
    Display* display = *opened;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    // Since 2.1 raw events reach the root window even during grabs.
    int minor = 1;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        const QString name = QString::fromLocal8Bit(DisplayString(display));
        XCloseDisplay(display);
        return failure(QStringLiteral("the display \"%1\" has no XInput 2.1").arg(name));
    }
    if (selected) {
        selectRawEvents(display, rawEventType, true);
    }
    return RawEvents{display, opcode};
}

void selectRawEvents(Display* display, int rawEventType, bool on)
{
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (on) {
        XISetMask(bits.data(), rawEventType);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Wait until the server has the selection, so nothing done right after
    // (from any connection) goes unreported.
    XSync(display, False);
}

std::optional<PointerState> queryPointer(Display* display)
{
    Window root = 0;
    Window child = 0;
    PointerState state;
    int x = 0;
    int y = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &state.x, &state.y, &x, &y, &state.mask)) {
        return std::nullopt;
    }
    return state;
}

bool leftButtonHeld()
{
    Display* display = x11::display();
    if (!display) {
        return false;
    }
    const std::optional<PointerState> pointer = queryPointer(display);
    return pointer && (pointer->mask & Button1Mask) != 0;
}

void activateForPress(WindowId window, std::uint32_t time)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    XSetInputFocus(display, window, RevertToParent, time);
    XFlush(display);
}

std::optional<WindowId> keyboardFocus()
{
    Display* display = x11::display();
    if (!display) {
        return std::nullopt;
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

void giveKeyboardBack(WindowId window)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
    if (window != None && window != PointerRoot) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
            return;
        }
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

} // namespace nemi::x11
