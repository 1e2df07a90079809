#include "platform/linux/X11Compositor.h"

#include "platform/PlatformLog.h"
#include "platform/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <string>

namespace nemi {

std::unique_ptr<X11Compositor> X11Compositor::open()
{
    const char* const off = "Nemi can't tell whether a compositor runs:";
    const Result<Display*> opened = x11::openConnection();
    if (!opened) {
        qCWarning(platformLog).noquote() << off << opened.error().message;
        return nullptr;
    }
    Display* display = *opened;
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        qCWarning(platformLog).noquote() << off
                                         << QStringLiteral("the display \"%1\" has no XFIXES extension")
                                                .arg(QString::fromLocal8Bit(DisplayString(display)));
        XCloseDisplay(display);
        return nullptr;
    }
    // XFixes answers only clients that said which version they speak.
    int major = 5;
    int minor = 0;
    XFixesQueryVersion(display, &major, &minor);

    // The server's default screen, which Qt draws on.
    const int screen = DefaultScreen(display);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    XFixesSelectSelectionInput(display, RootWindow(display, screen), selection,
        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
            | XFixesSelectionClientCloseNotifyMask);
    // Asked after the events are selected, so no change in between is missed.
    const bool running = XGetSelectionOwner(display, selection) != None;
    return std::unique_ptr<X11Compositor>(new X11Compositor(display, eventBase, running));
}

X11Compositor::X11Compositor(Display* display, int eventBase, bool running)
    : display_(display)
    , eventBase_(eventBase)
    , running_(running)
    , notifier_(ConnectionNumber(display), QSocketNotifier::Read)
{
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
}

X11Compositor::~X11Compositor()
{
    notifier_.setEnabled(false);
    XCloseDisplay(display_);
}

void X11Compositor::drain()
{
    bool running = running_;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != eventBase_ + XFixesSelectionNotify) {
            continue;
        }
        // A new owner is a compositor starting; a window destroyed or a
        // client gone leaves the selection without owner.
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        running = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None;
    }
    if (running != running_) {
        running_ = running;
        Q_EMIT runningChanged(running);
    }
}

} // namespace nemi
