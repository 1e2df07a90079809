#include "platform/linux/DesktopEntries.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace nemi::DesktopEntries {

std::optional<Entry> read(const QString& path)
{
    QFile file(path);
    // Entries are small; a huge file is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20) {
        return std::nullopt;
    }
    Entry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    for (const QByteArray& rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.sliced(equals + 1).trimmed();
        if (key == u"Name") {
            entry.name = value;
        } else if (key == u"Type") {
            entry.application = value == u"Application";
        } else if (key == u"Hidden") {
            entry.hidden = value == u"true";
        }
    }
    if (!sawMainGroup) {
        return std::nullopt;
    }
    return entry;
}

std::vector<InstalledApp> applications(const QStringList& folders)
{
    std::vector<InstalledApp> apps;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext()) {
            paths.append(files.next());
        }
        paths.sort();
        for (const QString& path : paths) {
            QString id = path.sliced(folder.size() + 1);
            id.chop(8); // ".desktop"
            id.replace(u'/', u'-');
            if (seen.contains(id)) {
                continue;
            }
            seen.insert(id);
            const std::optional<Entry> entry = read(path);
            if (entry && entry->application && !entry->hidden) {
                apps.push_back({id, path, path.section(u'/', -1), entry->name, folder});
            }
        }
    }
    return apps;
}

} // namespace nemi::DesktopEntries
