#include "support/platform/PrivateHome.h"

#include <QDir>
#include <QFile>

namespace nemi::test {

bool PrivateHome::enter()
{
    if (!home_.isValid()) {
        return false;
    }
    for (const char* folder : {"data", "config", "runtime", "cache"}) {
        if (!QDir(home_.path()).mkpath(QLatin1String(folder))) {
            return false;
        }
    }
    // A session's runtime folder is its owner's alone.
    QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", path("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", path("runtime").toUtf8());
    qputenv("XDG_CACHE_HOME", path("cache").toUtf8());
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    return true;
}

QString PrivateHome::path(const char* folder) const
{
    return QDir(home_.path()).filePath(QLatin1String(folder));
}

} // namespace nemi::test
