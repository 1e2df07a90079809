#include "support/overlay/CompositingManager.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
    std::array<std::string, 3> args{"xcompmgr", "-d", DisplayString(display)};
    std::array<char*, 4> argv{args[0].data(), args[1].data(), args[2].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "xcompmgr", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return failure(QStringLiteral("xcompmgr could not be started; is it installed?"));
    }
    std::unique_ptr<CompositingManager> manager(new CompositingManager(display, pid));
    if (!waitFor(display, true)) {
        return failure(QStringLiteral("xcompmgr did not take the compositing selection."));
    }
    return manager;
}

CompositingManager::CompositingManager(Display* display, pid_t pid)
    : display_(display)
    , pid_(pid)
{
}

CompositingManager::~CompositingManager()
{
    stop();
}

void CompositingManager::stop()
{
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    waitFor(display_, false);
}

} // namespace nemi::test
