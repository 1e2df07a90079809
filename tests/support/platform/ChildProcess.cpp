#include "support/platform/ChildProcess.h"

#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nemi::test {

namespace {

void stopProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& text : strings) {
        out.push_back(text.data());
    }
    out.push_back(nullptr);
    return out;
}

// The first line written to the pipe, or nothing when the writer closes it
// or says nothing in time.
std::optional<std::string> readLine(int fd, int timeoutMs)
{
    std::string line;
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        if (c == '\n') {
            return line.empty() ? std::nullopt : std::optional(line);
        }
        line.push_back(c);
    }
}

// Starts the program found on PATH with its output thrown away; closeInChild
// (when not -1) is not handed on to it.
Result<pid_t> spawn(std::vector<std::string>& args, const std::optional<std::vector<std::string>>& environment,
    int closeInChild)
{
    std::vector<char*> argv = pointers(args);
    std::vector<std::string> variables = environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = pointers(variables);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closeInChild >= 0) {
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    }
    // The helper's chatter would bury the test's own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(
        &pid, argv.front(), &actions, nullptr, argv.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return failure(QString::fromStdString(args.front()) + QStringLiteral(" could not be started; is it installed?"));
    }
    return pid;
}

} // namespace

Result<std::unique_ptr<ChildProcess>> ChildProcess::startReporting(
    std::vector<std::string> args, std::optional<std::vector<std::string>> environment, int timeoutMs)
{
    const QString program = QString::fromStdString(args.front());
    std::array<int, 2> pipeFds{};
    if (::pipe(pipeFds.data()) != 0) {
        return failure(QStringLiteral("Could not make a pipe for ") + program + QLatin1Char('.'));
    }
    const int readFd = pipeFds[0];
    const int writeFd = pipeFds[1];
    for (std::string& arg : args) {
        if (const auto at = arg.find("{fd}"); at != std::string::npos) {
            arg.replace(at, 4, std::to_string(writeFd));
        }
    }
    const Result<pid_t> pid = spawn(args, environment, readFd);
    ::close(writeFd);
    if (!pid) {
        ::close(readFd);
        return std::unexpected(pid.error());
    }
    const std::optional<std::string> report = readLine(readFd, timeoutMs);
    ::close(readFd);
    if (!report) {
        stopProcess(*pid);
        return failure(program + QStringLiteral(" did not say it was ready."));
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(*pid, *report));
}

Result<std::unique_ptr<ChildProcess>> ChildProcess::start(
    std::vector<std::string> args, std::optional<std::vector<std::string>> environment)
{
    const Result<pid_t> pid = spawn(args, environment, -1);
    if (!pid) {
        return std::unexpected(pid.error());
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(*pid, {}));
}

ChildProcess::ChildProcess(pid_t pid, std::string report)
    : pid_(pid)
    , report_(std::move(report))
{
}

ChildProcess::~ChildProcess()
{
    stopProcess(pid_);
}

} // namespace nemi::test
