#include "support/overlay/XvfbDisplay.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nemi::test {

namespace {

constexpr int startTimeoutMs = 15000;

void stopProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

Result<std::unique_ptr<XvfbDisplay>> XvfbDisplay::start(int width, int height)
{
    std::array<int, 2> pipeFds{};
    if (::pipe(pipeFds.data()) != 0) {
        return failure(QStringLiteral("Could not make a pipe for Xvfb."));
    }
    const int readFd = pipeFds[0];
    const int writeFd = pipeFds[1];

    std::array<std::string, 8> args{"Xvfb", "-displayfd", std::to_string(writeFd), "-screen", "0",
        std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, readFd);
    // Xvfb's chatter would bury the test's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeFd);
    if (spawned != 0) {
        ::close(readFd);
        return failure(QStringLiteral("Xvfb could not be started; is it installed?"));
    }

    // Xvfb writes its display number and a newline once it accepts clients.
    std::string number;
    bool complete = false;
    while (!complete) {
        pollfd pfd{readFd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, startTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char c = 0;
        const ssize_t got = ::read(readFd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        if (c == '\n') {
            complete = !number.empty();
            break;
        }
        number.push_back(c);
    }
    ::close(readFd);
    if (!complete) {
        stopProcess(pid);
        return failure(QStringLiteral("Xvfb did not report a display."));
    }
    return std::unique_ptr<XvfbDisplay>(
        new XvfbDisplay(pid, QStringLiteral(":") + QString::fromStdString(number)));
}

XvfbDisplay::XvfbDisplay(pid_t pid, QString name)
    : pid_(pid)
    , name_(std::move(name))
{
}

XvfbDisplay::~XvfbDisplay()
{
    stopProcess(pid_);
}

} // namespace nemi::test
