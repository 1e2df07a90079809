#include "support/overlay/CompositingManager.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>

#include <string>

namespace nemi::test {

namespace {

constexpr int waitMs = 10000;

bool owned(Display* display)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

bool waitFor(Display* display, bool wanted)
{
    const QDeadlineTimer deadline(waitMs);
    while (owned(display) != wanted) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

} // namespace

Result<std::unique_ptr<CompositingManager>> CompositingManager::start(Display* display)
{
    auto process = ChildProcess::start({"xcompmgr", "-d", DisplayString(display)});
    if (!process) {
        return std::unexpected(process.error());
    }
    std::unique_ptr<CompositingManager> manager(new CompositingManager(display, std::move(*process)));
    if (!waitFor(display, true)) {
        return failure(QStringLiteral("xcompmgr did not take the compositing selection."));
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
    waitFor(display_, false);
}

} // namespace nemi::test
