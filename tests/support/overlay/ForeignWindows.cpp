#include "support/overlay/ForeignWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace nemi::test {

namespace {

// Xlib takes 32-bit properties as arrays of longs.
std::vector<long> longs(const std::vector<std::uint32_t>& values)
{
    return {values.begin(), values.end()};
}

} // namespace

ForeignWindows::ForeignWindows(const QByteArray& displayName)
    : display_(XOpenDisplay(displayName.constData()))
{
}

ForeignWindows::~ForeignWindows()
{
    if (!display_) {
        return;
    }
    for (const char* property : rootProperties_) {
        XDeleteProperty(display_, root(), XInternAtom(display_, property, False));
    }
    XCloseDisplay(display_);
}

unsigned long ForeignWindows::root() const
{
    return DefaultRootWindow(display_);
}

unsigned long ForeignWindows::create(const QRect& geometry, const Options& options)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = options.overrideRedirect ? True : False;
    const Window window = XCreateWindow(display_, options.parent ? options.parent : root(), geometry.x(),
        geometry.y(), static_cast<unsigned>(geometry.width()), static_cast<unsigned>(geometry.height()),
        options.borderWidth, CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &attributes);
    if (options.pid) {
        setCardinals(window, "_NET_WM_PID", {*options.pid});
    }
    const QByteArray wmClass = options.instanceName + '\0' + options.className + '\0';
    XChangeProperty(display_, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(wmClass.constData()), static_cast<int>(wmClass.size()));
    if (options.clientLeader != 0) {
        const Window leader = options.clientLeader;
        XChangeProperty(display_, window, XInternAtom(display_, "WM_CLIENT_LEADER", False), XA_WINDOW, 32,
            PropModeReplace, reinterpret_cast<const unsigned char*>(&leader), 1);
    }
    if (!options.states.empty()) {
        setAtoms(window, "_NET_WM_STATE", options.states);
    }
    if (!options.types.empty()) {
        setAtoms(window, "_NET_WM_WINDOW_TYPE", options.types);
    }
    if (options.desktop) {
        setCardinals(window, "_NET_WM_DESKTOP", {*options.desktop});
    }
    if (options.opacity) {
        setCardinals(window, "_NET_WM_WINDOW_OPACITY", {*options.opacity});
    }
    if (options.hasWMState) {
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        // NormalState, no icon window.
        const long state[] = {1, 0};
        XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(state), 2);
    }
    if (options.mapped) {
        XMapWindow(display_, window);
    }
    XSync(display_, False);
    return window;
}

void ForeignWindows::destroy(unsigned long window)
{
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void ForeignWindows::focus(unsigned long window)
{
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void ForeignWindows::setStacking(const std::vector<unsigned long>& bottomToTop)
{
    const std::vector<long> windows(bottomToTop.begin(), bottomToTop.end());
    XChangeProperty(display_, root(), XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(windows.data()), static_cast<int>(windows.size()));
    rootProperties_.push_back("_NET_CLIENT_LIST_STACKING");
    XSync(display_, False);
}

void ForeignWindows::setCurrentDesktop(std::uint32_t desktop)
{
    setCardinals(root(), "_NET_CURRENT_DESKTOP", {desktop});
    rootProperties_.push_back("_NET_CURRENT_DESKTOP");
}

void ForeignWindows::setCardinals(unsigned long window, const char* property, const std::vector<std::uint32_t>& values)
{
    const std::vector<long> data = longs(values);
    XChangeProperty(display_, window, XInternAtom(display_, property, False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XSync(display_, False);
}

void ForeignWindows::setAtoms(unsigned long window, const char* property, const std::vector<const char*>& names)
{
    std::vector<Atom> atoms;
    for (const char* name : names) {
        atoms.push_back(XInternAtom(display_, name, False));
    }
    XChangeProperty(display_, window, XInternAtom(display_, property, False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

} // namespace nemi::test
