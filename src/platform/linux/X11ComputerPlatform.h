#pragma once

#include "platform/ComputerPlatform.h"
#include "platform/SyntheticEvents.h"

#include <QString>

#include <memory>

namespace nemi {

// Computer use's pieces on the X display Qt draws on: the screen grabbed
// there, the layout of its keyboard (which borrows spare keys through the
// synthetic events) and XTest input made with it, the desktop's clipboard,
// the text reader program (`textReader`, the one beside the program when
// empty) for text, the window manager's workspace switches. Nothing without
// synthetic input or a screen to grab. Main thread only.
ComputerPlatform openX11ComputerPlatform(const std::shared_ptr<SyntheticEvents>& events, const QString& textReader);

} // namespace nemi
