#include "app/ProgramFolders.h"

#include "cats/CatStore.h"
#include "platform/linux/PosixFiles.h"
#include "tools/ActionLog.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace nemi {

OwnFolders programFolders(const QString& settingsFile)
{
    std::vector<OwnFolders::Folder> folders;
    const auto add = [&](const QString& path, const QString& holds) {
        if (path.isEmpty()) {
            return;
        }
        const QString clean = QDir::cleanPath(path);
        folders.push_back({clean, holds});
        if (const std::optional<QString> resolved = PosixFiles::resolved(clean); resolved && *resolved != clean) {
            folders.push_back({*resolved, holds});
        }
    };
    add(settingsFile.isEmpty() ? QString() : QFileInfo(settingsFile).absolutePath(), QStringLiteral("settings"));
    // The cats lie inside the action log's folder: the first folder a path
    // reaches names the refusal.
    add(CatStore::defaultUserRoot().toLocalFile(), QStringLiteral("cats"));
    add(ActionLog::standardDirectory().value_or(QString()), QStringLiteral("action log"));
    return OwnFolders(std::move(folders));
}

} // namespace nemi
