#include "platform/linux/ProcessProgram.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace nemi {

namespace {

// The pseudo-terminal multiplexer, /dev/ptmx and /dev/pts/ptmx alike: each
// open of it is the master side of a new terminal.
constexpr unsigned ptmxMajor = 5;
constexpr unsigned ptmxMinor = 2;

// Processes long gone are forgotten with the rest past this many.
constexpr std::size_t mostKnown = 1024;

std::optional<QByteArray> terminalCount()
{
    const int file = ::open("/proc/sys/kernel/pty/nr", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    char digits[32];
    const ssize_t length = ::read(file, digits, sizeof digits);
    ::close(file);
    return length > 0 ? std::optional(QByteArray(digits, length)) : std::nullopt;
}

QByteArray procPath(std::int32_t pid, const char* entry)
{
    return QByteArrayLiteral("/proc/") + QByteArray::number(pid) + '/' + entry;
}

} // namespace

ProcessProgram ProcessProgram::of(std::int32_t pid)
{
    if (pid <= 0) {
        return {};
    }
    const QByteArray link = procPath(pid, "exe");
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0) {
        // The link is gone once the process has ended, collected or not; a
        // process of another user keeps it out of reach.
        return {errno == EACCES || errno == EPERM, std::nullopt};
    }
    QString path = QFile::decodeName(QByteArray(target, length));
    // A program replaced on disk while it runs (an upgrade) still runs.
    constexpr QStringView deleted = u" (deleted)";
    if (path.endsWith(deleted)) {
        path.chop(deleted.size());
    }
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return {true, name.isEmpty() ? std::nullopt : std::optional(name)};
}

bool ProcessProgram::holdsTerminalMaster(std::int32_t pid)
{
    if (pid <= 0) {
        return false;
    }
    DIR* fds = ::opendir(procPath(pid, "fd").constData());
    if (!fds) {
        return false;
    }
    bool holds = false;
    while (const dirent* entry = ::readdir(fds)) {
        // The link's text first: the device is looked at only for a file
        // named so, never for one on a file system that might hang a stat
        // (a lost network share). The text is the path as this program's
        // root sees it, which a sandbox's own /dev/pts changes.
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(::dirfd(fds), entry->d_name, target, sizeof target);
        if (length <= 0 || !std::string_view(target, static_cast<std::size_t>(length)).ends_with("/ptmx")) {
            continue;
        }
        struct stat file {};
        if (::fstatat(::dirfd(fds), entry->d_name, &file, 0) == 0 && S_ISCHR(file.st_mode)
            && file.st_rdev == makedev(ptmxMajor, ptmxMinor)) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

void TerminalMasters::beginReading()
{
    const std::optional<QByteArray> count = terminalCount();
    const std::lock_guard lock(mutex_);
    if (!count || count != count_ || known_.size() > mostKnown) {
        known_.clear();
    }
    count_ = count;
}

bool TerminalMasters::held(std::int32_t pid, const QString& program)
{
    {
        const std::lock_guard lock(mutex_);
        const auto known = known_.find(pid);
        if (count_ && known != known_.end() && known->second.program == program) {
            return known->second.holds;
        }
    }
    // Looked into outside the lock: two readings may look at once, and the
    // later one is kept.
    const bool holds = ProcessProgram::holdsTerminalMaster(pid);
    const std::lock_guard lock(mutex_);
    known_[pid] = Known{program, holds};
    return holds;
}

} // namespace nemi
