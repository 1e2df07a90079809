#include "support/overlay/WindowManager.h"

#include "support/overlay/CompositingManager.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace nemi::test {

namespace {

// A manager takes the selection before it has taken over the screen; the
// check window it names on the root comes once it manages windows.
bool managed(Display* display)
{
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
    if (XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool checked = XGetWindowProperty(display, DefaultRootWindow(display),
                             XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &type,
                             &format, &count, &remaining, &data)
            == Success
        && count == 1;
    if (data) {
        XFree(data);
    }
    return checked;
}

// Whether the manager gave the window its WM_STATE, as it does each window
// it manages.
bool hasState(Display* display, unsigned long window)
{
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count, &remaining, &data);
    if (data) {
        XFree(data);
    }
    return type == state;
}

// Whether a window mapped now is managed. openbox names its check window
// before it takes the windows already there and starts handling requests,
// and a window mapped in between is left unshown: a probe that is not
// managed in a while gives way to another.
bool managesNewWindows(Display* display)
{
    const QDeadlineTimer deadline(startupWait);
    while (!deadline.hasExpired()) {
        const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XMapWindow(display, probe);
        XSync(display, False);
        const QDeadlineTimer given(250);
        bool managed = hasState(display, probe);
        while (!managed && !given.hasExpired()) {
            QThread::msleep(5);
            managed = hasState(display, probe);
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        if (managed) {
            return true;
        }
    }
    return false;
}

} // namespace

Result<std::unique_ptr<WindowManager>> WindowManager::start(Display* display, std::vector<std::string> command)
{
    auto process = ChildProcess::start(command, withDisplay(display));
    if (!process) {
        return std::unexpected(process.error());
    }
    std::unique_ptr<WindowManager> manager(new WindowManager(display, std::move(*process)));
    if (!waitUntil([&] { return managed(display); }, startupWait)) {
        return failure(
            QString::fromStdString(command.front() + " did not take the screen." + manager->process_->said()));
    }
    if (!managesNewWindows(display)) {
        return failure(QString::fromStdString(
            command.front() + " did not manage a window mapped once it ran." + manager->process_->said()));
    }
    return manager;
}

WindowManager::WindowManager(Display* display, std::unique_ptr<ChildProcess> process)
    : display_(display)
    , process_(std::move(process))
{
}

WindowManager::~WindowManager()
{
    process_.reset();
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display_));
    waitUntil([&] { return XGetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False)) == None; });
}

} // namespace nemi::test
