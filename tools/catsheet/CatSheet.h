#pragma once

#include "chatsheet/ChatsSheet.h"
#include "core/Result.h"
#include "core/design/ColorScheme.h"

#include <QImage>
#include <QStringList>

namespace nemi {

class DesignContext;

namespace gallery {

// The built-in cat alive on its stage, at rest and with the keyboard, and
// the Create tab's finished step around it, side by side at 900 points
// wide (not adopted yet) and stacked at 560 (on the desktop already),
// drawn offscreen once the cat shows.
QImage liveCatSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders);

// The Create tab's poses step (drawing, then in review with a failed pose
// and the studio busy) and its watch step (clips being made with one that
// did not work, and ready), drawn offscreen after their motion has ended.
QImage createStepsSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders);

// Writes the sheet in both schemes into the folder; the names written.
Result<QStringList> writeLiveCatSheets(const DesignContext& design, const QString& folder, const Folders& folders);

Result<QStringList> writeCreateStepsSheets(const DesignContext& design, const QString& folder, const Folders& folders);

} // namespace gallery

} // namespace nemi
