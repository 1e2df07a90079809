#include "platform/linux/ProcessProgram.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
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

// The whole of a small file of /proc, relative to a folder; nothing when it
// cannot be opened (errno tells why).
std::optional<QByteArray> procFile(int folder, const char* path)
{
    const int file = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    QByteArray text;
    char chunk[512];
    ssize_t length = 0;
    while ((length = ::read(file, chunk, sizeof chunk)) > 0) {
        text.append(chunk, length);
    }
    ::close(file);
    return text;
}

void appendNumbers(const QByteArray& text, std::vector<std::int32_t>& into)
{
    for (const QByteArray& word : text.split(' ')) {
        bool ok = false;
        const int number = word.trimmed().toInt(&ok);
        if (ok && number > 0) {
            into.push_back(number);
        }
    }
}

// The processes whose parent is the process, as each of its threads
// started them (a child is listed under the thread that forked it); nothing
// when the kernel keeps no such lists.
std::optional<std::vector<std::int32_t>> listedChildren(std::int32_t pid)
{
    std::vector<std::int32_t> children;
    DIR* tasks = ::opendir(procPath(pid, "task").constData());
    if (!tasks) {
        return children; // ended, or out of reach
    }
    bool listed = true;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.') {
            continue;
        }
        const QByteArray path = QByteArray(task->d_name) + "/children";
        if (const std::optional<QByteArray> text = procFile(::dirfd(tasks), path.constData())) {
            appendNumbers(*text, children);
        } else if (errno == ENOENT && ::faccessat(::dirfd(tasks), task->d_name, F_OK, 0) == 0) {
            listed = false; // the thread is there, its list is not
            break;
        }
    }
    ::closedir(tasks);
    return listed ? std::optional(std::move(children)) : std::nullopt;
}

// Each process's parent, from every /proc/PID/stat: what the children are
// read from where the kernel keeps no lists of them.
std::unordered_multimap<std::int32_t, std::int32_t> parentsOfAll()
{
    std::unordered_multimap<std::int32_t, std::int32_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        return children;
    }
    while (const dirent* entry = ::readdir(proc)) {
        bool ok = false;
        const int pid = QByteArray(entry->d_name).toInt(&ok);
        if (!ok || pid <= 0) {
            continue;
        }
        const QByteArray path = QByteArray(entry->d_name) + "/stat";
        const std::optional<QByteArray> stat = procFile(::dirfd(proc), path.constData());
        // "PID (name) STATE PPID ...", the name may hold anything.
        const qsizetype named = stat ? stat->lastIndexOf(')') : -1;
        if (named < 0) {
            continue;
        }
        const QList<QByteArray> fields = stat->mid(named + 2).split(' ');
        if (fields.size() > 1) {
            children.emplace(fields[1].toInt(), pid);
        }
    }
    ::closedir(proc);
    return children;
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

bool ProcessProgram::treeHoldsTerminalMaster(std::int32_t pid)
{
    std::vector<std::int32_t> next{pid};
    std::unordered_set<std::int32_t> seen;
    std::optional<std::unordered_multimap<std::int32_t, std::int32_t>> parents;
    while (!next.empty()) {
        const std::int32_t process = next.back();
        next.pop_back();
        if (!seen.insert(process).second) {
            continue;
        }
        if (seen.size() > mostInTree) {
            return true;
        }
        if (holdsTerminalMaster(process)) {
            return true;
        }
        if (!parents) {
            if (std::optional<std::vector<std::int32_t>> children = listedChildren(process)) {
                next.insert(next.end(), children->begin(), children->end());
                continue;
            }
            parents = parentsOfAll();
        }
        const auto [first, last] = parents->equal_range(process);
        for (auto child = first; child != last; ++child) {
            next.push_back(child->second);
        }
    }
    return false;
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
    const bool holds = ProcessProgram::treeHoldsTerminalMaster(pid);
    const std::lock_guard lock(mutex_);
    known_[pid] = Known{program, holds};
    return holds;
}

} // namespace nemi
