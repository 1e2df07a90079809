#include "platform/linux/X11WorkspaceSwitches.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace nemi {

std::unique_ptr<X11WorkspaceSwitches> X11WorkspaceSwitches::open()
{
    const Result<Display*> opened = x11::openConnection();
    if (!opened) {
        qCWarning(platformLog).noquote() << "Nemi can't tell when the workspace changes:" << opened.error().message;
        return nullptr;
    }
    Display* display = *opened;
    // The server's default screen, which Qt draws on.
    const Window root = DefaultRootWindow(display);
    const Atom property = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    XSelectInput(display, root, PropertyChangeMask);
    // Read after the events are selected, so no change in between is missed.
    return std::unique_ptr<X11WorkspaceSwitches>(new X11WorkspaceSwitches(display, root, property));
}

X11WorkspaceSwitches::X11WorkspaceSwitches(Display* display, unsigned long root, unsigned long property)
    : display_(display)
    , root_(root)
    , property_(property)
    , current_(current())
    , notifier_(ConnectionNumber(display), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

X11WorkspaceSwitches::~X11WorkspaceSwitches()
{
    notifier_.setEnabled(false);
    XCloseDisplay(display_);
}

std::optional<std::uint32_t> X11WorkspaceSwitches::current() const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, root_, property_, 0, 1, False, XA_CARDINAL, &type, &format,
        &count, &after, &data);
    std::optional<std::uint32_t> value;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 1 && data) {
        // Xlib hands 32-bit items as longs.
        value = static_cast<std::uint32_t>(*reinterpret_cast<const unsigned long*>(data));
    }
    if (data) {
        XFree(data);
    }
    return value;
}

void X11WorkspaceSwitches::drain()
{
    bool touched = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        touched = touched
            || (event.type == PropertyNotify && event.xproperty.window == root_ && event.xproperty.atom == property_);
    }
    if (!touched) {
        return;
    }
    // The same workspace set again is no switch.
    const std::optional<std::uint32_t> now = current();
    if (now != current_) {
        current_ = now;
        Q_EMIT switched();
    }
}

} // namespace nemi
