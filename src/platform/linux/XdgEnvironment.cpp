#include "platform/linux/XdgEnvironment.h"

namespace nemi {

XdgFolders xdgFoldersOf(const QProcessEnvironment& environment, const QString& home)
{
    return XdgFolders::of([&](QStringView name) { return environment.value(name.toString()); }, home);
}

} // namespace nemi
