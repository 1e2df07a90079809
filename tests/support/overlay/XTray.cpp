#include "support/overlay/XTray.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace nemi::test {

Result<std::unique_ptr<XTray>> XTray::start(Display* display)
{
    auto tray = ChildProcess::start({"trayer", "--edge", "top", "--align", "left", "--height", "22", "--widthtype",
        "request", "--SetDockType", "false", "--SetPartialStrut", "false", "--transparent", "false"});
    if (!tray) {
        return std::unexpected(tray.error());
    }
    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const auto deadline = std::chrono::steady_clock::now() + startupWait;
    while (XGetSelectionOwner(display, selection) == None) {
        if (std::chrono::steady_clock::now() > deadline) {
            return failure(QStringLiteral("The tray did not start.") + QString::fromStdString((*tray)->said()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::unique_ptr<XTray>(new XTray(display, std::move(*tray)));
}

XTray::XTray(Display* display, std::unique_ptr<ChildProcess> tray)
    : display_(display)
    , tray_(std::move(tray))
{
}

int XTray::icons() const
{
    // A window that goes while it is looked at is no icon; Xlib's own
    // handler would end the process.
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Atom embed = XInternAtom(display_, "_XEMBED_INFO", False);
    int count = 0;
    std::function<void(Window)> walk = [&](Window window) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &n) == 0) {
            return;
        }
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes attributes{};
            int properties = 0;
            Atom* names = XListProperties(display_, children[i], &properties);
            const bool embedded = std::find(names, names + properties, embed) != names + properties;
            if (names) {
                XFree(names);
            }
            if (embedded && XGetWindowAttributes(display_, children[i], &attributes)
                && attributes.map_state == IsViewable) {
                ++count;
            }
            walk(children[i]);
        }
        if (children) {
            XFree(children);
        }
    };
    walk(DefaultRootWindow(display_));
    XSync(display_, False);
    XSetErrorHandler(previous);
    return count;
}

} // namespace nemi::test
