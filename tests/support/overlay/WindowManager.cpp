#include "support/overlay/WindowManager.h"

#include "support/overlay/CompositingManager.h"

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

} // namespace

Result<std::unique_ptr<WindowManager>> WindowManager::start(Display* display, std::vector<std::string> command)
{
    auto process = ChildProcess::start(command, withDisplay(display));
    if (!process) {
        return std::unexpected(process.error());
    }
    std::unique_ptr<WindowManager> manager(new WindowManager(display, std::move(*process)));
    if (!waitUntil([&] { return managed(display); })) {
        return failure(QString::fromStdString(command.front() + " did not take the screen."));
    }
    // openbox names its check window before it takes the windows already
    // there and starts handling requests; a window mapped in between was
    // at times left unshown.
    QThread::msleep(500);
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
