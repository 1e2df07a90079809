#include "support/program/KeyringPrompt.h"

#include "support/overlay/X11Probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string_view>

namespace nemi::test::KeyringPrompt {

namespace {

// The prompter among the window's children, or among theirs: a window
// manager puts each window it manages in a frame of its own.
unsigned long prompterUnder(Display* display, Window window, int depth)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return 0;
    }
    unsigned long found = 0;
    for (unsigned int index = 0; index < count && !found; ++index) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[index], &attributes) || attributes.map_state != IsViewable
            || attributes.width < 100) {
            continue;
        }
        XClassHint hint{};
        if (XGetClassHint(display, children[index], &hint)) {
            if (hint.res_name && std::string_view(hint.res_name) == "gcr-prompter") {
                found = children[index];
            }
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found && depth > 0) {
            found = prompterUnder(display, children[index], depth - 1);
        }
    }
    XFree(children);
    return found;
}

} // namespace

unsigned long window(Display* display)
{
    return prompterUnder(display, DefaultRootWindow(display), 1);
}

bool keyboardIsHeld(Display* display)
{
    const int grab = XGrabKeyboard(
        display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
    }
    return grab == AlreadyGrabbed;
}

void chooseNewPassword(Display* display, const QString& password)
{
    X11Probe::type(display, password);
    X11Probe::chord(display, {XK_Tab});
    X11Probe::type(display, password + QLatin1Char('\n'));
}

void dismiss(Display* display)
{
    X11Probe::chord(display, {XK_Escape});
}

} // namespace nemi::test::KeyringPrompt
