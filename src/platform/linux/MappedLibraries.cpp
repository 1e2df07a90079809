#include "platform/linux/MappedLibraries.h"

#include <QFile>

namespace nemi::MappedLibraries {

std::set<QString> now()
{
    std::set<QString> names;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return names;
    }
    // Each line ends in the mapped file's path, if any, after five fields.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) {
            continue;
        }
        const QByteArray path = line.mid(slash);
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if (name.contains(".so")) {
            names.insert(QString::fromUtf8(name));
        }
    }
    return names;
}

} // namespace nemi::MappedLibraries
