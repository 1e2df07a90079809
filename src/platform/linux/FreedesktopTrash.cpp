#include "platform/linux/FreedesktopTrash.h"

#include "core/Result.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/PosixFiles.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nemi {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

std::optional<dev_t> deviceOf(const QString& path)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The device of the path, or of its nearest folder that exists.
dev_t deviceOfPlace(QString path)
{
    for (;;) {
        struct stat info {};
        if (::stat(native(path).constData(), &info) == 0 || path == u"/") {
            return info.st_dev;
        }
        path = parentOf(path);
    }
}

bool isAtOrBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// A Trash folder's own folder for files and info, for the owner alone.
std::optional<QString> makePrivateFolder(const QString& path)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST) {
        return PosixFiles::errorSentence(errno);
    }
    struct stat info {};
    if (::lstat(native(path).constData(), &info) != 0) {
        return PosixFiles::errorSentence(errno);
    }
    // Someone else's folder, or a link planted there, would let them see or
    // steer what is trashed.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return QStringLiteral("The Trash folder there is not yours.");
    }
    return std::nullopt;
}

// NAME, then NAME.2, NAME.3 ... with the number before the extension.
QString candidateName(const QString& name, int number)
{
    if (number == 1) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = u'.' + QString::number(number);
    return dot > 0 ? name.left(dot) + suffix + name.sliced(dot) : name + suffix;
}

QByteArray infoText(const QString& pathInInfo)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(pathInInfo, "/")
        + QByteArrayLiteral("\nDeletionDate=")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

constexpr int maxNames = 10000;

} // namespace

FreedesktopTrash::FreedesktopTrash(QString dataHome, QStringList roots, Remover remover, MountPoints mountPoints)
    : m_homeTrash(dataHome + QStringLiteral("/Trash"))
    , m_roots(std::move(roots))
    , m_remover(remover ? std::move(remover) : Remover(PosixFiles::removeTree))
    , m_mountPoints(mountPoints ? std::move(mountPoints) : MountPoints(systemMountPoints))
{
}

Result<FreedesktopTrash::Place> FreedesktopTrash::placeFor(const QString& path) const
{
    const std::optional<dev_t> device = deviceOf(path);
    if (!device) {
        return failure(PosixFiles::errorSentence(errno));
    }
    if (*device == deviceOfPlace(m_homeTrash)) {
        if (std::optional<QString> error = PosixFiles::makeFolders(parentOf(m_homeTrash))) {
            return failure(*error);
        }
        if (std::optional<QString> error = makePrivateFolder(m_homeTrash)) {
            return failure(*error);
        }
        return Place{m_homeTrash, path};
    }
    // The top of the item's volume: the highest folder above it on the
    // same device.
    QString top = parentOf(path);
    while (top != u"/" && deviceOf(parentOf(top)) == device) {
        top = parentOf(top);
    }
    const QString folder = (top == u"/" ? QString() : top) + QStringLiteral("/.Trash-") + QString::number(::getuid());
    if (std::optional<QString> error = makePrivateFolder(folder)) {
        return failure(*error);
    }
    return Place{folder, path.sliced(top == u"/" ? 1 : top.size() + 1)};
}

Result<QString> FreedesktopTrash::trashItem(const QString& path)
{
    const Result<Place> place = placeFor(path);
    NEMI_TRY(place);
    if (isAtOrBelow(path, place->folder) || isAtOrBelow(place->folder, path)) {
        return failure(QStringLiteral("That holds the Trash itself."));
    }
    for (const QString& part : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        if (std::optional<QString> error = makePrivateFolder(place->folder + part)) {
            return failure(*error);
        }
    }
    const QString name = path.section(u'/', -1);
    for (int number = 1; number <= maxNames; ++number) {
        const QString candidate = candidateName(name, number);
        const QString info = place->folder + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        FileDescriptor reserved(
            ::open(native(info).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!reserved) {
            if (errno == EEXIST) {
                continue;
            }
            return failure(PosixFiles::errorSentence(errno));
        }
        const bool written = writeAll(reserved.get(), infoText(place->pathInInfo));
        const int writeError = errno;
        reserved.reset();
        const QString target = place->folder + QStringLiteral("/files/") + candidate;
        if (written
            && ::renameat2(AT_FDCWD, native(path).constData(), AT_FDCWD, native(target).constData(), RENAME_NOREPLACE)
                == 0) {
            return target;
        }
        const int error = written ? errno : writeError;
        ::unlink(native(info).constData());
        if (error != EEXIST) {
            return failure(PosixFiles::errorSentence(error));
        }
    }
    return failure(QStringLiteral("The Trash holds too many items of that name."));
}

QStringList FreedesktopTrash::trashFolders() const
{
    QStringList folders{m_homeTrash};
    const QString ownName = QStringLiteral("/.Trash-") + QString::number(::getuid());
    for (const QString& mountPoint : m_mountPoints()) {
        const bool inRoots
            = std::any_of(m_roots.begin(), m_roots.end(), [&](const QString& root) { return isAtOrBelow(mountPoint, root); });
        const QString folder = (mountPoint == u"/" ? QString() : mountPoint) + ownName;
        struct stat info {};
        if (inRoots && !folders.contains(folder) && ::lstat(native(folder).constData(), &info) == 0
            && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) {
            folders.append(folder);
        }
    }
    return folders;
}

std::expected<Trash::Listing, Trash::ListingError> FreedesktopTrash::entries() const
{
    const PosixFiles::ItemType home = PosixFiles::typeOf(m_homeTrash);
    if (home != PosixFiles::ItemType::none && home != PosixFiles::ItemType::folder) {
        return std::unexpected(ListingError{ListingFailure::unavailable, QString()});
    }
    Listing listing;
    for (const QString& folder : trashFolders()) {
        const QString files = folder + QStringLiteral("/files");
        if (PosixFiles::typeOf(files) == PosixFiles::ItemType::none) {
            continue;
        }
        const Result<QStringList> names = PosixFiles::names(files);
        if (!names) {
            return std::unexpected(ListingError{ListingFailure::unreadable, names.error().message});
        }
        for (const QString& name : *names) {
            listing.entries.append(files + u'/' + name);
        }
    }
    return listing;
}

bool FreedesktopTrash::removeEntry(const QString& entry)
{
    if (!m_remover(entry)) {
        return false; // its info stays, so the item can still be put back
    }
    const QString folder = parentOf(parentOf(entry));
    ::unlink(native(folder + QStringLiteral("/info/") + entry.section(u'/', -1) + QStringLiteral(".trashinfo")).constData());
    return true;
}

QStringList FreedesktopTrash::systemMountPoints()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList points;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5) {
            continue;
        }
        // Spaces and other bytes in mount points are written as \ooo.
        QByteArray point;
        const QByteArray& raw = fields.at(4);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == '\\' && i + 3 < raw.size()) {
                point += static_cast<char>(raw.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += raw.at(i);
            }
        }
        points.append(QFile::decodeName(point));
    }
    return points;
}

} // namespace nemi
