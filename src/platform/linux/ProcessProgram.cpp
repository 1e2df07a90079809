#include "platform/linux/ProcessProgram.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace nemi {

ProcessProgram ProcessProgram::of(std::int32_t pid)
{
    if (pid <= 0) {
        return {};
    }
    const QByteArray link = QByteArrayLiteral("/proc/") + QByteArray::number(pid) + QByteArrayLiteral("/exe");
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

} // namespace nemi
