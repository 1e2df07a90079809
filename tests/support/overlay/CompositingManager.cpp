#include "support/overlay/CompositingManager.h"

#include "support/overlay/X11Probe.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <string_view>

#include <unistd.h>

namespace nemi::test {

namespace {

bool owned(Display* display)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

bool waitFor(Display* display, bool wanted, std::chrono::milliseconds within)
{
    return waitUntil([&] { return owned(display) == wanted; }, within);
}

} // namespace

bool nameReachesServer(Display* display)
{
    const Atom property = XInternAtom(display, "NEMI_REACH_MARKER", False);
    const long value = static_cast<long>(getpid());
    XChangeProperty(display, DefaultRootWindow(display), property, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
    Display* other = XOpenDisplay(DisplayString(display));
    if (!other) {
        return false;
    }
    const std::optional<unsigned long> seen = X11Probe::cardinal(other, DefaultRootWindow(other), "NEMI_REACH_MARKER");
    XCloseDisplay(other);
    return seen == static_cast<unsigned long>(value);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within)
{
    const QDeadlineTimer deadline(within);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

std::vector<std::string> withDisplay(Display* display)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string_view(*entry).substr(0, 8) != "DISPLAY=") {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back(std::string("DISPLAY=") + DisplayString(display));
    return environment;
}

Result<std::unique_ptr<CompositingManager>> CompositingManager::start(Display* display, std::vector<std::string> command)
{
    if (command.empty()) {
        command = {"xcompmgr"};
    }
    auto process = ChildProcess::start(command, withDisplay(display));
    if (!process) {
        return std::unexpected(process.error());
    }
    std::unique_ptr<CompositingManager> manager(new CompositingManager(display, std::move(*process)));
    if (!waitFor(display, true, startupWait)) {
        return failure(QString::fromStdString(
            command.front() + " did not take the compositing selection." + manager->process_->said()));
    }
    return manager;
}

CompositingManager::CompositingManager(Display* display, std::unique_ptr<ChildProcess> process)
    : display_(display)
    , process_(std::move(process))
{
}

void CompositingManager::stop()
{
    if (!process_) {
        return;
    }
    process_.reset();
    waitFor(display_, false, std::chrono::seconds(10));
}

} // namespace nemi::test
