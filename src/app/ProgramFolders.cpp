#include "app/ProgramFolders.h"

#include "cats/CatStore.h"
#include "platform/linux/PosixFiles.h"
#include "platform/linux/QtSettingsStore.h"
#include "tools/ActionLog.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace nemi {

OwnFolders programFolders(const XdgFolders& xdg, const QString& home)
{
    std::vector<OwnFolders::Place> places;
    const auto add = [&](const QString& path, const QString& holds, bool file = false) {
        if (path.isEmpty()) {
            return;
        }
        const QString clean = QDir::cleanPath(path);
        places.push_back({clean, holds, file});
        if (const std::optional<QString> resolved = PosixFiles::resolved(clean); resolved && *resolved != clean) {
            places.push_back({*resolved, holds, file});
        }
    };
    const QString settings = QStringLiteral("settings");
    add(QFileInfo(QtSettingsStore::programFile(xdg)).absolutePath(), settings);
    // Where QSettings looks for a key its file lacks, for the organisation
    // and the application both named "Nemi": the organisation's file beside
    // the program's folder, and the same two in every config dir (in those
    // within reach of the tools).
    add(xdg.configHome + QStringLiteral("/Nemi.conf"), settings, true);
    for (const QString& folder : xdg.configFolders(home)) {
        if (folder != xdg.configHome) {
            add(folder + QStringLiteral("/Nemi"), settings);
            add(folder + QStringLiteral("/Nemi.conf"), settings, true);
        }
    }
    // The cats lie inside the action log's folder: the first folder a path
    // reaches names the refusal.
    add(CatStore::defaultUserRoot().toLocalFile(), QStringLiteral("cats"));
    add(ActionLog::standardDirectory().value_or(QString()), QStringLiteral("action log"));
    return OwnFolders(std::move(places));
}

} // namespace nemi
