#include "platform/linux/X11EveryWorkspace.h"

#include "platform/linux/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace nemi::x11 {

namespace {

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

} // namespace

void keepOnEveryWorkspace(WindowId window)
{
    Display* display = x11::display();
    if (!display) {
        return;
    }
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

} // namespace nemi::x11
