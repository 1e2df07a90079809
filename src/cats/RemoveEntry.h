#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace nemi {

// Removes a file or a folder with everything in it; a symbolic link is
// removed itself, never what it points to. What could not be removed stays;
// false then.
inline bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) {
        return QFile::remove(path);
    }
    return QDir(path).removeRecursively();
}

} // namespace nemi
