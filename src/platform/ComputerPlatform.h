#pragma once

#include "core/policy/KeyboardLayout.h"
#include "platform/InputSynth.h"
#include "platform/Pasteboarding.h"
#include "platform/ScreenGrabber.h"
#include "platform/TextRecognizer.h"
#include "platform/WorkspaceSwitches.h"

#include <memory>

namespace nemi {

// The system's pieces computer use works through, as the program's start-up
// picks them: what reads the screen, the keyboard's layout and the input
// made with it, the clipboard, what reads text in a picture, and the news
// of workspace switches. Without a grabber the screen cannot be read and
// there is no computer use.
struct ComputerPlatform {
    std::shared_ptr<ScreenGrabber> grabber;
    std::shared_ptr<KeyboardLayoutProvider> layout;
    std::shared_ptr<InputSynth> input;
    std::shared_ptr<Pasteboarding> pasteboard;
    std::shared_ptr<TextRecognizer> recognizer;
    std::shared_ptr<WorkspaceSwitches> workspaces;
};

} // namespace nemi
