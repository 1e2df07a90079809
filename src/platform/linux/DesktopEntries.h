#pragma once

#include "platform/Workspace.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace nemi {

// The applications of the freedesktop.org desktop entries in app folders.
namespace DesktopEntries {

// Every application entry below the folders, searched in order; an id (the
// entry's path inside its folder, "/" as "-", without ".desktop") is taken
// from the first folder that has it, and a hidden one hides it in the later
// folders too.
std::vector<InstalledApp> applications(const QStringList& folders);

// One entry file read; nothing when it is not a visible application.
struct Entry {
    QString name;
    bool hidden = false; // Hidden=true: the user deleted it
    bool application = false;
};
std::optional<Entry> read(const QString& path);

} // namespace DesktopEntries
} // namespace nemi
