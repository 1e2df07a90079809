#pragma once

#include "core/policy/OwnFolders.h"
#include "core/policy/XdgFolders.h"

#include <QString>

namespace nemi {

// Where this program keeps its own files, from the same places that keep
// them: the folder of its settings file, and the files a settings reader
// with fallbacks would read beside it (the organisation-wide "Nemi.conf" in
// the config home, and those of the config dirs that lie in the home
// folder), the cat store's folder (with the staging of its downloads) and
// the action log's folder, each again with its links resolved where that
// differs, as the tools compare paths. A test home or an XDG setting moves
// them all alike.
OwnFolders programFolders(const XdgFolders& xdg, const QString& home);

} // namespace nemi
