#pragma once

#include "chatsheet/ChatsSheet.h"
#include "core/Result.h"
#include "core/design/ColorScheme.h"

#include <QImage>
#include <QStringList>

namespace nemi {

class DesignContext;

namespace gallery {

// The first-run card at each of its six steps, sign-in offered, drawn
// offscreen once each move has ended; the built-in cat alive on the meet
// step's stage.
QImage onboardingSheet(const DesignContext& design, ColorScheme scheme, const Folders& folders);

// Writes the sheet in both schemes into the folder; the names written.
Result<QStringList> writeOnboardingSheets(const DesignContext& design, const QString& folder, const Folders& folders);

} // namespace gallery

} // namespace nemi
