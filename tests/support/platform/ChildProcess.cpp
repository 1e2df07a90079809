#include "support/platform/ChildProcess.h"

#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nemi::test {

namespace {

// How much of a program's words a failure quotes: the end, where it says why
// it stopped.
constexpr off_t quotedBytes = 2000;

// Ends the program and reaps it; its wait status.
int stopProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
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

// What the program wrote to the file that holds its output, as a failure
// quotes it.
std::string quoteOutput(int output)
{
    struct stat status { };
    if (output < 0 || ::fstat(output, &status) != 0 || status.st_size == 0) {
        return " It said nothing.";
    }
    const off_t from = status.st_size > quotedBytes ? status.st_size - quotedBytes : 0;
    std::string text(static_cast<std::size_t>(status.st_size - from), '\0');
    const ssize_t got = ::pread(output, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return std::string(" It said:\n") + (from > 0 ? "..." : "") + text;
}

enum class Heard { line, closed, silence };

// The first line written to the pipe, waiting up to the time-out for it in
// all; empty lines are passed over.
Heard readLine(int fd, std::chrono::milliseconds timeout, std::string& line)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    line.clear();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Heard::silence;
        }
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return Heard::closed;
        }
        if (ready == 0) {
            return Heard::silence;
        }
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return Heard::closed;
        }
        if (c != '\n') {
            line.push_back(c);
        } else if (!line.empty()) {
            return Heard::line;
        }
    }
}

// Starts the program found on PATH with its output and error going to
// `output` (thrown away when it is -1); closeInChild (when not -1) is not
// handed on to it.
Result<pid_t> spawn(std::vector<std::string>& args, const std::optional<std::vector<std::string>>& environment,
    int closeInChild, int output)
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
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(
        &pid, argv.front(), &actions, nullptr, argv.data(), environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return failure(QString::fromStdString(args.front()) + QStringLiteral(" could not be started; is it installed?"));
    }
    return pid;
}

// A file in memory for a program's output and error; -1 when none can be made.
int outputFile()
{
    return ::memfd_create("child-output", MFD_CLOEXEC);
}

void closeOutput(int output)
{
    if (output >= 0) {
        ::close(output);
    }
}

} // namespace

Result<std::unique_ptr<ChildProcess>> ChildProcess::startReporting(std::vector<std::string> args,
    std::optional<std::vector<std::string>> environment, std::chrono::milliseconds timeout)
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
    const int output = outputFile();
    const Result<pid_t> pid = spawn(args, environment, readFd, output);
    ::close(writeFd);
    if (!pid) {
        ::close(readFd);
        closeOutput(output);
        return std::unexpected(pid.error());
    }
    std::string report;
    const Heard heard = readLine(readFd, timeout, report);
    ::close(readFd);
    if (heard != Heard::line) {
        const int status = stopProcess(*pid);
        QString why;
        if (heard == Heard::silence) {
            why = QStringLiteral(" did not say it was ready within %1 s.")
                      .arg(static_cast<double>(timeout.count()) / 1000);
        } else if (WIFEXITED(status)) {
            why = QStringLiteral(" ended (exit status %1) before it said it was ready.").arg(WEXITSTATUS(status));
        } else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGTERM) {
            why = QStringLiteral(" was ended by signal %1 before it said it was ready.").arg(WTERMSIG(status));
        } else {
            why = QStringLiteral(" closed its pipe before it said it was ready.");
        }
        const std::string words = quoteOutput(output);
        closeOutput(output);
        return failure(program + why + QString::fromStdString(words));
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(*pid, std::move(report), output));
}

Result<std::unique_ptr<ChildProcess>> ChildProcess::start(
    std::vector<std::string> args, std::optional<std::vector<std::string>> environment)
{
    const int output = outputFile();
    const Result<pid_t> pid = spawn(args, environment, -1, output);
    if (!pid) {
        closeOutput(output);
        return std::unexpected(pid.error());
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(*pid, {}, output));
}

ChildProcess::ChildProcess(pid_t pid, std::string report, int output)
    : pid_(pid)
    , report_(std::move(report))
    , output_(output)
{
}

ChildProcess::~ChildProcess()
{
    stopProcess(pid_);
    closeOutput(output_);
}

std::string ChildProcess::said() const
{
    return quoteOutput(output_);
}

} // namespace nemi::test
