#include "core/agent/ComputerPhrases.h"

#include "core/RawValue.h"

namespace nemi {

namespace {

ComputerPhrases::Words makeWords(QStringView running, QStringView done, QStringView symbol, QStringView approval)
{
    return {running.toString(), done.toString(), symbol.toString(), approval.toString()};
}

} // namespace

ComputerPhrases::Words ComputerPhrases::words(ComputerActionName action)
{
    using A = ComputerActionName;
    switch (action) {
    case A::screenshot:
        return makeWords(u"Looking at your screen…", u"Looked at your screen", u"eye.fill", u"look at your screen");
    case A::zoom:
        return makeWords(u"Zooming in…", u"Zoomed in", u"plus.magnifyingglass", u"zoom in on part of your screen");
    case A::cursorPosition:
        return makeWords(u"Checking the pointer…", u"Checked the pointer", u"cursorarrow.motionlines",
            u"check where the pointer is");
    case A::mouseMove:
        return makeWords(u"Moving the pointer…", u"Moved the pointer", u"cursorarrow.motionlines",
            u"move the pointer");
    case A::leftClick:
        return makeWords(u"Clicking…", u"Clicked", u"cursorarrow.click", u"click on your screen");
    case A::rightClick:
        return makeWords(u"Right-clicking…", u"Right-clicked", u"cursorarrow.click", u"right-click on your screen");
    case A::middleClick:
        return makeWords(u"Middle-clicking…", u"Middle-clicked", u"cursorarrow.click",
            u"middle-click on your screen");
    case A::doubleClick:
        return makeWords(u"Double-clicking…", u"Double-clicked", u"cursorarrow.click",
            u"double-click on your screen");
    case A::tripleClick:
        return makeWords(u"Triple-clicking…", u"Triple-clicked", u"cursorarrow.click",
            u"triple-click on your screen");
    case A::leftClickDrag:
        return makeWords(u"Dragging…", u"Dragged", u"hand.draw.fill", u"drag on your screen");
    case A::leftMouseDown:
        return makeWords(u"Holding the mouse button…", u"Held the mouse button", u"cursorarrow.click",
            u"hold down the mouse button");
    case A::leftMouseUp:
        return makeWords(u"Letting go of the mouse button…", u"Let go of the mouse button", u"cursorarrow.click",
            u"let go of the mouse button");
    case A::scroll:
        return makeWords(u"Scrolling…", u"Scrolled", u"arrow.up.and.down", u"scroll your screen");
    case A::type:
        return makeWords(u"Typing…", u"Typed some text", u"keyboard.fill", u"type for you");
    case A::key:
        return makeWords(u"Pressing a key…", u"Pressed a key", u"keyboard.fill", u"press a key for you");
    case A::holdKey:
        return makeWords(u"Holding a key…", u"Held a key", u"keyboard.fill", u"hold a key down for you");
    case A::wait:
        return makeWords(u"Waiting a moment…", u"Waited a moment", u"hourglass", u"wait a moment");
    }
    return {};
}

std::optional<ComputerPhrases::Words> ComputerPhrases::words(const std::optional<QString>& action)
{
    if (!action) {
        return std::nullopt;
    }
    const auto name = fromRaw<ComputerActionName>(*action);
    if (!name) {
        return std::nullopt;
    }
    return words(*name);
}

} // namespace nemi
