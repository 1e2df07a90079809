#include "overlay/linux/X11Desktop.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nemi::x11 {

namespace {

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

} // namespace

Display* display()
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->display() : nullptr;
}

bool compositorRunning(Display* display)
{
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, selection.c_str())) != None;
}

void keepOnEveryWorkspace(Display* display, WindowId window)
{
    // EWMH: 0xFFFFFFFF is "all desktops".
    const unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&allDesktops), 1);

    // Qt writes its own states (above all others) into the same property, so
    // ours are added to what is there rather than replacing it.
    const Atom stateProperty = atom(display, "_NET_WM_STATE");
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, stateProperty, 0, 1024, False, XA_ATOM, &type, &format, &count,
            &remaining, &data) == Success && data) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands 32-bit properties back as an array of longs.
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            states.assign(atoms, atoms + count);
        }
        XFree(data);
    }
    for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const Atom state = atom(display, name);
        if (std::find(states.begin(), states.end(), state) == states.end()) {
            states.push_back(state);
        }
    }
    XChangeProperty(display, window, stateProperty, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(display);
}

void setTakesInput(Display* display, WindowId window, bool takesInput)
{
    if (takesInput) {
        XShapeCombineMask(display, window, ShapeInput, 0, 0, None, ShapeSet);
    } else {
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
    XFlush(display);
}

void setVisibleRegion(Display* display, WindowId window, const std::optional<QRegion>& region)
{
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

} // namespace nemi::x11
