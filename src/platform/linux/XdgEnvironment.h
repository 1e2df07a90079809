#pragma once

#include "core/policy/XdgFolders.h"

#include <QProcessEnvironment>
#include <QString>

namespace nemi {

// The desktop's XDG folders as the environment names them, for the home
// folder given (full, links resolved).
XdgFolders xdgFoldersOf(const QProcessEnvironment& environment, const QString& home);

} // namespace nemi
