#pragma once

#include "core/policy/OwnFolders.h"

#include <QString>

namespace nemi {

// Where this program keeps its own files, from the same places that keep
// them: the folder of the settings store's file, the cat store's folder
// (with the staging of its downloads) and the action log's folder, each
// again with its links resolved where that differs, as the tools compare
// paths. A test home or an XDG setting moves them all alike.
OwnFolders programFolders(const QString& settingsFile);

} // namespace nemi
