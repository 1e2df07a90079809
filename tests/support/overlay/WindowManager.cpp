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

bool waitFor(Display* display, bool wanted)
{
    const QDeadlineTimer deadline(10000);
    while (managed(display) != wanted) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

} // namespace

Result<std::unique_ptr<WindowManager>> WindowManager::start(Display* display, std::vector<std::string> command)
{
    auto process = ChildProcess::start(command, withDisplay(display));
    if (!process) {
        return std::unexpected(process.error());
    }
    std::unique_ptr<WindowManager> manager(new WindowManager(display, std::move(*process)));
    if (!waitFor(display, true)) {
        return failure(QString::fromStdString(command.front() + " did not take the screen."));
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
    const QDeadlineTimer deadline(10000);
    while (XGetSelectionOwner(display_, XInternAtom(display_, name.c_str(), False)) != None && !deadline.hasExpired()) {
        QThread::msleep(5);
    }
}

} // namespace nemi::test
