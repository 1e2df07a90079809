#include "platform/linux/PosixFiles.h"

#include "core/policy/HomePaths.h"
#include "platform/linux/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nemi::PosixFiles {

namespace {

// Never through a link; never blocking on a FIFO someone put there.
constexpr int safeFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

ItemType typeOfMode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return ItemType::file;
    }
    if (S_ISDIR(mode)) {
        return ItemType::folder;
    }
    if (S_ISLNK(mode)) {
        return ItemType::link;
    }
    return ItemType::other;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// A folder opened without following a link at its name.
Dir openFolder(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | safeFlags);
    if (fd < 0) {
        return nullptr;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
    }
    return Dir(dir);
}

bool isDotName(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

std::optional<QString> failedWith(int error)
{
    return errorSentence(error);
}

std::optional<QString> copyFile(const QString& from, const QString& to, const struct stat& info)
{
    FileDescriptor source(::open(nativePath(from).constData(), O_RDONLY | safeFlags));
    if (!source) {
        return failedWith(errno);
    }
    FileDescriptor target(
        ::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | safeFlags, info.st_mode & 07777));
    if (!target) {
        return failedWith(errno);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return failedWith(errno);
        }
        if (got == 0) {
            break;
        }
        if (!writeAll(target.get(), buffer, static_cast<std::size_t>(got))) {
            return failedWith(errno);
        }
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(target.get(), times);
    // A late write error shows only at close.
    return ::close(target.release()) == 0 ? std::nullopt : failedWith(errno);
}

std::optional<QString> copyItem(const QString& from, const QString& to)
{
    struct stat info {};
    if (::lstat(nativePath(from).constData(), &info) != 0) {
        return failedWith(errno);
    }
    switch (typeOfMode(info.st_mode)) {
    case ItemType::file:
        return copyFile(from, to, info);
    case ItemType::link: {
        QByteArray target(static_cast<qsizetype>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(
            nativePath(from).constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length < 0) {
            return failedWith(errno);
        }
        target.truncate(length);
        return ::symlink(target.constData(), nativePath(to).constData()) == 0 ? std::nullopt : failedWith(errno);
    }
    case ItemType::folder: {
        if (::mkdir(nativePath(to).constData(), (info.st_mode & 07777) | S_IRWXU) != 0) {
            return failedWith(errno);
        }
        const Result<QStringList> inside = names(from);
        if (!inside) {
            return inside.error().message;
        }
        for (const QString& name : *inside) {
            if (std::optional<QString> error = copyItem(from + u'/' + name, to + u'/' + name)) {
                return error;
            }
        }
        ::chmod(nativePath(to).constData(), info.st_mode & 07777);
        return std::nullopt;
    }
    case ItemType::none:
    case ItemType::other:
        break;
    }
    return from.section(u'/', -1) + QStringLiteral(" is not a file or a folder.");
}

bool anyBelowFolder(const QString& folder, const std::function<bool(const QString&)>& test)
{
    const Dir dir = openFolder(folder);
    if (!dir) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (isDotName(entry->d_name)) {
            continue;
        }
        const QString path = folder + u'/' + QFile::decodeName(entry->d_name);
        if (test(path)) {
            return true;
        }
        const bool folderEntry = entry->d_type == DT_DIR
            || (entry->d_type == DT_UNKNOWN && typeOf(path) == ItemType::folder);
        if (folderEntry && anyBelowFolder(path, test)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<ItemInfo> infoOf(const QString& path)
{
    struct stat info {};
    if (::lstat(nativePath(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return ItemInfo{typeOfMode(info.st_mode), static_cast<qint64>(info.st_size),
        static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
}

ItemType typeOf(const QString& path)
{
    const std::optional<ItemInfo> info = infoOf(path);
    return info ? info->type : ItemType::none;
}

ItemType targetTypeOf(const QString& path)
{
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0 ? typeOfMode(info.st_mode) : ItemType::none;
}

std::optional<QString> resolved(const QString& absolutePath)
{
    // The kernel's own limit on links followed in one lookup.
    constexpr int maxLinks = 40;
    QStringList done;
    QStringList pending = absolutePath.split(u'/', Qt::SkipEmptyParts);
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == u".") {
            continue;
        }
        if (part == u"..") {
            if (!done.isEmpty()) {
                done.removeLast();
            }
            continue;
        }
        const QString path = u'/' + (done + QStringList{part}).join(u'/');
        const ItemType type = typeOf(path);
        if (type == ItemType::none) {
            done.append(part);
            // Nothing below a missing folder exists; the rest stays as written.
            return HomePaths::normalized(u'/' + (done + pending).join(u'/'));
        }
        if (type != ItemType::link) {
            done.append(part);
            continue;
        }
        if (++links > maxLinks) {
            return std::nullopt;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(
            nativePath(path).constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (length < 0 || length >= target.size()) {
            return std::nullopt;
        }
        target.truncate(length);
        const QString text = QFile::decodeName(target);
        if (text.startsWith(u'/')) {
            done.clear();
        }
        pending = text.split(u'/', Qt::SkipEmptyParts) + pending;
    }
    return u'/' + done.join(u'/');
}

QString errorSentence(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    if (!text.endsWith(u'.')) {
        text += u'.';
    }
    return text;
}

std::optional<QString> makeFolders(const QString& path)
{
    QString made;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        made += u'/' + part;
        if (::mkdir(nativePath(made).constData(), 0777) != 0 && errno != EEXIST) {
            return failedWith(errno);
        }
    }
    return targetTypeOf(path) == ItemType::folder ? std::nullopt : failedWith(ENOTDIR);
}

std::optional<QString> move(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return std::nullopt;
    }
    if (errno == EINVAL && typeOf(to) == ItemType::none) {
        // A file system without the no-replace rename; the look just made
        // stands in for it.
        if (::rename(source.constData(), target.constData()) == 0) {
            return std::nullopt;
        }
    }
    if (errno != EXDEV) {
        return failedWith(errno);
    }
    if (std::optional<QString> error = copy(from, to)) {
        return error;
    }
    return removeTree(from) ? std::nullopt : std::optional(QStringLiteral("The copy was made, but the original stayed."));
}

std::optional<QString> copy(const QString& from, const QString& to)
{
    std::optional<QString> error = copyItem(from, to);
    if (error) {
        removeTree(to);
    }
    return error;
}

bool removeTree(const QString& path)
{
    const QByteArray name = nativePath(path);
    if (typeOf(path) == ItemType::folder) {
        const Result<QStringList> inside = names(path);
        bool all = inside.has_value();
        for (const QString& entry : inside.value_or(QStringList())) {
            all = removeTree(path + u'/' + entry) && all;
        }
        return ::rmdir(name.constData()) == 0 && all;
    }
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

Result<QStringList> names(const QString& folder)
{
    const Dir dir = openFolder(folder);
    if (!dir) {
        return failure(errorSentence(errno));
    }
    QStringList found;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!isDotName(entry->d_name)) {
            found.append(QFile::decodeName(entry->d_name));
        }
    }
    if (errno != 0) {
        return failure(errorSentence(errno));
    }
    return found;
}

bool anyBelow(const QString& folder, const std::function<bool(const QString&)>& test)
{
    return typeOf(folder) == ItemType::folder && anyBelowFolder(folder, test);
}

namespace {

// Up to limit bytes from the start of an open file; false on a read error.
bool readInto(int file, qsizetype limit, QByteArray& bytes)
{
    bytes.resize(limit);
    qsizetype have = 0;
    while (have < limit) {
        const ssize_t got = ::read(file, bytes.data() + have, static_cast<std::size_t>(limit - have));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        have += got;
    }
    bytes.truncate(have);
    return true;
}

} // namespace

std::expected<QByteArray, ReadFailure> readStart(const QString& path, qsizetype limit)
{
    FileDescriptor file(::open(nativePath(path).constData(), O_RDONLY | safeFlags));
    if (!file) {
        return std::unexpected(errno == ENOENT ? ReadFailure::notFound : ReadFailure::unreadable);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return std::unexpected(ReadFailure::unreadable);
    }
    if (S_ISDIR(info.st_mode)) {
        return std::unexpected(ReadFailure::notFound);
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(ReadFailure::unreadable);
    }
    QByteArray bytes;
    if (!readInto(file.get(), limit, bytes)) {
        return std::unexpected(ReadFailure::unreadable);
    }
    return bytes;
}

std::optional<QByteArray> readChosen(const QString& path, qsizetype maxBytes)
{
    FileDescriptor file(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        return std::nullopt;
    }
    QByteArray bytes;
    // One byte more than allowed tells a file that grew since it was looked at.
    if (!readInto(file.get(), std::min<qsizetype>(info.st_size, maxBytes) + 1, bytes) || bytes.size() > maxBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace nemi::PosixFiles
