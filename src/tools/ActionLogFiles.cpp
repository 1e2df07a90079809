#include "tools/ActionLogFiles.h"

#include "platform/linux/FileDescriptor.h"
#include "tools/ToolsLog.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nemi {

namespace {

// Never through a link; never blocking on a FIFO someone put there.
constexpr int safeFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// The size of a plain file, or -1 for anything else.
off_t plainFileSize(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    return info.st_size;
}

int openExisting(const QByteArray& path)
{
    return ::open(path.constData(), O_WRONLY | O_APPEND | safeFlags);
}

// A new file for the owner alone; when another writer made one meanwhile,
// that one is used.
int openOrCreate(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | safeFlags, 0600);
    return fd < 0 && errno == EEXIST ? openExisting(path) : fd;
}

QByteArray readPlainFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | safeFlags);
    if (fd < 0) {
        return {};
    }
    QFile file;
    if (plainFileSize(fd) < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.readAll();
}

} // namespace

ActionLogFiles::ActionLogFiles(const QString& directory, std::int64_t maxBytes)
    : m_current(QDir(directory).filePath(QStringLiteral("action-log.jsonl")))
    , m_previous(QDir(directory).filePath(QStringLiteral("action-log.1.jsonl")))
    , m_maxBytes(maxBytes)
{
    QDir().mkpath(directory);
    ::unlink(QFile::encodeName(QDir(directory).filePath(QStringLiteral("action-log.json"))).constData());
}

void ActionLogFiles::append(const QByteArray& line) const
{
    const QByteArray current = QFile::encodeName(m_current);
    FileDescriptor file(openExisting(current));
    const int openError = errno;
    if (file) {
        const off_t size = plainFileSize(file.get());
        if (size < 0) {
            skipped("it is not a plain file");
            return;
        }
        if (size + line.size() > m_maxBytes) {
            file.reset();
            // rename(2) replaces the previous generation in one step; when it
            // fails, the line still goes to the current file.
            if (std::rename(current.constData(), QFile::encodeName(m_previous).constData()) != 0) {
                file.reset(openExisting(current));
            }
        }
    } else if (openError != ENOENT) {
        skipped(openError == ELOOP ? "it is a link" : std::strerror(openError));
        return;
    }
    if (!file) {
        file.reset(openOrCreate(current));
    }
    if (file) {
        writeAll(file.get(), line);
    } else {
        skipped(std::strerror(errno));
    }
}

void ActionLogFiles::skipped(const char* why) const
{
    if (!std::exchange(m_toldSkip, true)) {
        qCWarning(toolsLog).noquote() << "Nemi can't keep its record of the tools it ran in" << m_current + u':'
                                      << QString::fromLocal8Bit(why);
    }
}

std::vector<QByteArray> ActionLogFiles::readLines() const
{
    std::vector<QByteArray> lines;
    for (const QString& path : {m_previous, m_current}) {
        for (const QByteArray& line : readPlainFile(QFile::encodeName(path)).split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line);
            }
        }
    }
    return lines;
}

void ActionLogFiles::removeAll() const
{
    ::unlink(QFile::encodeName(m_current).constData());
    ::unlink(QFile::encodeName(m_previous).constData());
}

} // namespace nemi
