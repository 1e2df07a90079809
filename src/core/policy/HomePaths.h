#pragma once

#include <QString>
#include <QStringView>

namespace nemi {

// Paths as the rules read them, as text alone (nothing on disk is read).
namespace HomePaths {

// The full path with "." and empty components dropped and ".." taking back
// one component as written (nothing climbs above "/"). Case is kept.
QString normalized(QStringView absolutePath);

// The full path a tool's path argument names: trimmed, "~" and relative
// paths put under the home folder, then normalized.
QString absolute(QStringView path, QStringView home);

// The full path with the home folder written "~", as replies name places.
QString shown(QStringView absolutePath, QStringView home);

// The path is the folder or lies below it (both full paths).
bool isAtOrBelow(QStringView path, QStringView folder);

} // namespace HomePaths
} // namespace nemi
