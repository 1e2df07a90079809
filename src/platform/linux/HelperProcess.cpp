#include "platform/linux/HelperProcess.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <vector>

extern char** environ;

namespace nemi {

namespace {

// How long a helper that was told to go may take to end.
constexpr auto endWithin = std::chrono::seconds(1);

} // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const QString& program, const QStringList& arguments)
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return nullptr;
    }
    FileDescriptor ours(ends[0]);
    const FileDescriptor theirs(ends[1]);
    std::vector<std::string> words{QFile::encodeName(program).toStdString(), std::to_string(theirs.get())};
    for (const QString& argument : arguments) {
        words.push_back(QFile::encodeName(argument).toStdString());
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string& path = words.front();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The one descriptor the helper keeps open across exec.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), theirs.get());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return nullptr;
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, ours.release()));
}

HelperProcess::HelperProcess(pid_t pid, int socket)
    : pid_(pid)
    , socket_(socket)
    , watch_(std::make_shared<Watch>())
{
    std::thread([pid, watch = watch_] {
        // Waits without collecting: a kill() meanwhile still reaches this
        // helper, never a process that took its number after it.
        siginfo_t ended{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        const std::lock_guard held(watch->lock);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        watch->collected = true;
        watch->collectedNews.notify_all();
    }).detach();
}

HelperProcess::~HelperProcess()
{
    // Closing its socket tells the helper to go.
    socket_.reset();
    {
        std::unique_lock held(watch_->lock);
        watch_->collectedNews.wait_for(held, endWithin, [this] { return watch_->collected; });
    }
    kill();
}

std::optional<int> HelperProcess::inheritedSocket(const char* argument)
{
    bool ok = false;
    const int socket = argument ? QByteArray(argument).toInt(&ok) : -1;
    if (!ok || socket <= STDERR_FILENO || ::fcntl(socket, F_GETFD) < 0) {
        return std::nullopt;
    }
    // Nothing else the program had open is the helper's.
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(socket) - 1, 0);
    ::close_range(static_cast<unsigned>(socket) + 1, UINT_MAX, 0);
    std::signal(SIGPIPE, SIG_IGN);
    return socket;
}

void HelperProcess::kill()
{
    std::unique_lock held(watch_->lock);
    if (!watch_->collected) {
        ::kill(pid_, SIGKILL);
    }
    watch_->collectedNews.wait(held, [this] { return watch_->collected; });
}

std::optional<std::chrono::nanoseconds> HelperProcess::processorTime() const
{
    // Under the lock: once collected, the pid may name another process.
    const std::lock_guard held(watch_->lock);
    clockid_t clock{};
    timespec used{};
    if (watch_->collected || ::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &used) != 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

} // namespace nemi
