#include "platform/linux/X11ComputerPlatform.h"

#include "platform/linux/SystemKeyboardLayout.h"
#include "platform/linux/SystemPasteboard.h"
#include "platform/linux/ReaderTextRecognizer.h"
#include "platform/linux/X11InputSynth.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "platform/linux/X11WorkspaceSwitches.h"

namespace nemi {

ComputerPlatform openX11ComputerPlatform(const std::shared_ptr<SyntheticEvents>& events, const QString& textReader)
{
    std::shared_ptr<ScreenGrabber> grabber = X11ScreenGrabber::openForQt();
    if (!events || !grabber) {
        return {};
    }
    const std::shared_ptr<SystemKeyboardLayout> layout = SystemKeyboardLayout::openForQt(events);
    return {
        .grabber = std::move(grabber),
        .layout = layout,
        .input = std::make_shared<X11InputSynth>(events, [layout](std::uint16_t code) { return layout->keyCode(code); }),
        .pasteboard = std::make_shared<SystemPasteboard>(),
        .recognizer = std::make_shared<ReaderTextRecognizer>(ReaderTextRecognizer::spawning(
            textReader.isEmpty() ? ReaderTextRecognizer::readerBesideProgram() : textReader)),
        .workspaces = X11WorkspaceSwitches::open(),
    };
}

} // namespace nemi
