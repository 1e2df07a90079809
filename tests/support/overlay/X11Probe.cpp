#include "support/overlay/X11Probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <algorithm>

namespace nemi::test::X11Probe {

namespace {

std::vector<QRect> region(Display* display, unsigned long window, int kind)
{
    int count = 0;
    int ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
    std::vector<QRect> result;
    for (int i = 0; i < count; ++i) {
        result.emplace_back(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    if (rects) {
        XFree(rects);
    }
    return result;
}

} // namespace

QStringList atomNames(Display* display, unsigned long window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QStringList names;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, XA_ATOM,
            &type, &format, &count, &remaining, &data) == Success && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, atoms[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
        XFree(data);
    }
    return names;
}

std::optional<unsigned long> cardinal(Display* display, unsigned long window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1, False, XA_CARDINAL,
            &type, &format, &count, &remaining, &data) == Success && data) {
        if (count == 1 && format == 32) {
            // Xlib widens 32-bit items to longs, sign and all.
            value = *reinterpret_cast<const unsigned long*>(data) & 0xFFFFFFFFul;
        }
        XFree(data);
    }
    return value;
}

std::optional<bool> acceptsFocus(Display* display, unsigned long window)
{
    XWMHints* hints = XGetWMHints(display, window);
    if (!hints) {
        return std::nullopt;
    }
    std::optional<bool> accepts;
    if (hints->flags & InputHint) {
        accepts = hints->input != False;
    }
    XFree(hints);
    return accepts;
}

bool overrideRedirect(Display* display, unsigned long window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect;
}

std::vector<QRect> inputRegion(Display* display, unsigned long window)
{
    return region(display, window, ShapeInput);
}

std::vector<QRect> boundingRegion(Display* display, unsigned long window)
{
    return region(display, window, ShapeBounding);
}

bool takesInputAt(Display* display, unsigned long window, QPoint global)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, DefaultRootWindow(display), window, global.x(), global.y(), &x, &y, &child) == 0) {
        return false;
    }
    const std::vector<QRect> input = inputRegion(display, window);
    return std::any_of(input.begin(), input.end(), [&](const QRect& part) { return part.contains(x, y); });
}

std::optional<unsigned long> shownWindowOf(Display* display, long long pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<unsigned long> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (cardinal(display, children[i], "_NET_WM_PID") == static_cast<unsigned long>(pid)
            && XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    XFree(children);
    return found;
}

QRect geometry(Display* display, unsigned long window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return QRect();
    }
    Window child = None;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

void focus(Display* display, unsigned long window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void movePointer(Display* display, QPoint global)
{
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XFlush(display);
}

void press(Display* display, QPoint global, unsigned button)
{
    movePointer(display, global);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XFlush(display);
}

void release(Display* display, QPoint global, unsigned button)
{
    movePointer(display, global);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

void click(Display* display, QPoint global, unsigned button)
{
    press(display, global, button);
    release(display, global, button);
}

void type(Display* display, const QString& text)
{
    for (const QChar character : text) {
        const KeySym symbol = character == QLatin1Char('\n') ? XK_Return : character.unicode();
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XSync(display, False);
}

void chord(Display* display, std::initializer_list<unsigned long> keysyms)
{
    for (const unsigned long symbol : keysyms) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, CurrentTime);
    }
    for (auto symbol = std::rbegin(keysyms); symbol != std::rend(keysyms); ++symbol) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *symbol), False, CurrentTime);
    }
    XSync(display, False);
}

void sync(Display* display)
{
    XSync(display, False);
}

} // namespace nemi::test::X11Probe
