#pragma once

#include "platform/linux/AppIdAliases.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/WalkFileIndex.h"
#include "support/platform/FakeWorkspace.h"
#include "tools/SafeTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace nemi::test {

// The plain device tools on a home folder of their own (a temporary folder,
// links resolved), with a real Trash and search walk and a recording desktop,
// and Nemi's own folders in it where a test home's XDG folders put them.
struct TempHomeTools {
    QTemporaryDir folder;
    QString home = QFileInfo(folder.path()).canonicalFilePath();
    FakeWorkspace workspace{home};
    FreedesktopTrash trash{home + QStringLiteral("/.local/share"), {home}, {}, [] { return QStringList(); }};
    WalkFileIndex index;
    SafeTools tools{workspace, trash, index, AppIdAliases::canonical,
        OwnFolders({{at(QStringLiteral("config/Nemi")), QStringLiteral("settings")},
            {at(QStringLiteral("data/VantelPet/Cats")), QStringLiteral("cats")},
            {at(QStringLiteral("data/VantelPet")), QStringLiteral("action log")}})};

    // A path below the home folder.
    QString at(const QString& relative) const { return home + u'/' + relative; }
    // What the tool policy treats apart here.
    PolicyEngine::Places places() const { return {tools.ownFolders(), trash.homeFolder()}; }
};

} // namespace nemi::test
