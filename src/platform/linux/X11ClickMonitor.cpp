#include "platform/linux/X11ClickMonitor.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace nemi {

namespace {

// Buttons 4 to 7 are the wheel's steps, which scroll and press nothing.
bool isPress(int button)
{
    return button < 4 || button > 7;
}

} // namespace

std::unique_ptr<X11ClickMonitor> X11ClickMonitor::open()
{
    const Result<x11::RawEvents> events = x11::openRawEvents(XI_RawButtonPress);
    if (!events) {
        qCWarning(platformLog).noquote() << "Nemi can't close the chat bar on a click elsewhere, only when it loses "
                                            "the keyboard:"
                                         << events.error().message;
        return nullptr;
    }
    return std::unique_ptr<X11ClickMonitor>(new X11ClickMonitor(events->display, events->opcode));
}

X11ClickMonitor::X11ClickMonitor(Display* display, int opcode)
    : display_(display)
    , opcode_(opcode)
    , notifier_(ConnectionNumber(display), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { drain(); });
}

X11ClickMonitor::~X11ClickMonitor()
{
    notifier_.setEnabled(false);
    XCloseDisplay(display_);
}

void X11ClickMonitor::setOnPress(std::function<void(QPoint global)> onPress)
{
    onPress_ = std::move(onPress);
}

void X11ClickMonitor::drain()
{
    int presses = 0;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || cookie.evtype != XI_RawButtonPress) {
            continue;
        }
        if (XGetEventData(display_, &cookie)) {
            if (isPress(static_cast<const XIRawEvent*>(cookie.data)->detail)) {
                ++presses;
            }
            XFreeEventData(display_, &cookie);
        }
    }
    if (presses == 0 || !onPress_) {
        return;
    }
    // Raw events carry no place: the pointer has not gone far since.
    const std::optional<x11::PointerState> pointer = x11::queryPointer(display_);
    if (!pointer) {
        return;
    }
    for (int press = 0; press < presses; ++press) {
        onPress_(QPoint(pointer->x, pointer->y));
    }
}

} // namespace nemi
