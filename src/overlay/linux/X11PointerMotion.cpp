#include "overlay/linux/X11PointerMotion.h"

#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>

namespace nemi {

std::unique_ptr<X11PointerMotion> X11PointerMotion::open()
{
    Display* display = x11::openConnection();
    if (!display) {
        return nullptr;
    }
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    // Since 2.1 raw events reach the root window even during grabs.
    int minor = 1;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1)) {
        XCloseDisplay(display);
        return nullptr;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Wait until the server has the selection, so no move made right after
    // opening (from any connection) goes unreported.
    XSync(display, False);
    return std::unique_ptr<X11PointerMotion>(new X11PointerMotion(display, opcode));
}

X11PointerMotion::X11PointerMotion(Display* display, int opcode)
    : display_(display)
    , opcode_(opcode)
    , notifier_(ConnectionNumber(display), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { drain(); });
}

X11PointerMotion::~X11PointerMotion()
{
    notifier_.setEnabled(false);
    XCloseDisplay(display_);
}

void X11PointerMotion::setOnMotion(std::function<void()> onMotion)
{
    onMotion_ = std::move(onMotion);
}

void X11PointerMotion::drain()
{
    bool moved = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type == GenericEvent && cookie.extension == opcode_ && cookie.evtype == XI_RawMotion) {
            moved = true;
        }
    }
    // A fast mouse sends hundreds of moves a second; one call covers them all.
    if (moved && onMotion_) {
        onMotion_();
    }
}

} // namespace nemi
