#pragma once

#include "chatsheet/ChatsSheet.h"
#include "core/Result.h"
#include "core/design/ColorScheme.h"

#include <QImage>
#include <QStringList>

namespace nemi {

class DesignContext;

namespace gallery {

// The Settings tab whole, signed in with computer control on, Alt held and
// six logged actions; and signed out with none, its cards at rest.
QImage settingsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders);

// Writes the sheet in both schemes into the folder; the names written.
Result<QStringList> writeSettingsSheets(const DesignContext& design, const QString& folder, const Folders& folders);

} // namespace gallery

} // namespace nemi
