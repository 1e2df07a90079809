#include "overlay/linux/X11PointerMotion.h"

#include "overlay/OverlayLog.h"
#include "platform/linux/X11Input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace nemi {

std::unique_ptr<X11PointerMotion> X11PointerMotion::open()
{
    const Result<x11::RawEvents> events = x11::openRawEvents(XI_RawMotion);
    if (!events) {
        qCWarning(overlayLog).noquote() << "Nemi can't follow the pointer while another window has it:"
                                        << events.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11PointerMotion>(new X11PointerMotion(events->display, events->opcode));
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
