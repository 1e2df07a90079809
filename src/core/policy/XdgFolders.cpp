#include "core/policy/XdgFolders.h"

#include "core/policy/HomePaths.h"

namespace nemi {

namespace {

// A single folder: the value when it is a full path, else the default.
QString folderOr(const QString& value, const QString& byDefault)
{
    return HomePaths::normalized(value.startsWith(u'/') ? value : byDefault);
}

// A list of folders: its full entries, or the defaults when it is unset or
// empty.
QStringList foldersOr(const QString& value, QStringList byDefault)
{
    QStringList folders;
    for (const QStringView entry : QStringView(value).split(u':', Qt::SkipEmptyParts)) {
        if (entry.startsWith(u'/')) {
            folders.append(HomePaths::normalized(entry));
        }
    }
    return value.isEmpty() ? byDefault : folders;
}

QStringList withIn(const QString& first, const QStringList& folders, QStringView home)
{
    QStringList found;
    if (!first.isEmpty()) {
        found.append(first);
    }
    for (const QString& folder : folders) {
        if (HomePaths::isAtOrBelow(folder, home) && !found.contains(folder)) {
            found.append(folder);
        }
    }
    return found;
}

} // namespace

XdgFolders XdgFolders::of(const std::function<QString(QStringView name)>& variable, QStringView home)
{
    const QString base = home.toString();
    return XdgFolders{
        .configHome = folderOr(variable(u"XDG_CONFIG_HOME"), base + QStringLiteral("/.config")),
        .dataHome = folderOr(variable(u"XDG_DATA_HOME"), base + QStringLiteral("/.local/share")),
        .configDirs = foldersOr(variable(u"XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")}),
        .dataDirs = foldersOr(variable(u"XDG_DATA_DIRS"), {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}),
    };
}

QStringList XdgFolders::configFolders(QStringView home) const
{
    return withIn(configHome, configDirs, home);
}

QStringList XdgFolders::dataFolders(QStringView home) const
{
    return withIn(dataHome, dataDirs, home);
}

} // namespace nemi
