// Feeds tool calls as the service could send them to the guarded-action
// parser. A refusal has a message; a parsed step names the tool it came from
// and answers every question without failing, and the answers hold together:
// its pixel targets are the action's own points in order, a step that only
// looks needs no focus, a step that could press a text field could press a
// button too, a paste chord and a typed piece need the focus, and a key types
// at most one character. The first byte picks the tool; the rest is the JSON
// object of arguments.
#include "FuzzInput.h"
#include "core/policy/GuardedAction.h"
#include "core/text/Graphemes.h"

#include <array>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nemi;
    using fuzz::check;
    const auto args = fuzz::argumentsAfterFirstByte(data, size);
    if (!args) {
        return 0;
    }
    static const std::array<QString, 6> tools = {QStringLiteral("computer"), QStringLiteral("paste_text"),
        QStringLiteral("open_url"), QStringLiteral("open_app"), QStringLiteral("Computer"),
        QStringLiteral("open_file")};
    const QString& tool = tools[data[0] % tools.size()];
    const auto action = GuardedAction::parse(tool, *args);
    if (!action) {
        check(!action.error().message.isEmpty());
        return 0;
    }
    check(action->toolName() == tool);

    const auto targets = action->targets();
    if (const auto* computer = std::get_if<GuardedAction::Computer>(&action->value)) {
        std::vector<PixelPoint> pixels;
        for (const PointTarget& target : targets) {
            if (target.pixel) {
                pixels.push_back(*target.pixel);
            }
        }
        check(pixels == computer->action.points());
    } else {
        check(targets.empty());
    }

    const bool needsFocus = action->needsFocusedElement();
    check(!(action->isObservation() && needsFocus));
    check(!action->mayPressFocusedControl(true) || action->mayPressFocusedControl(false));
    check(!action->pastesClipboard() || needsFocus);
    const auto piece = action->typedPiece();
    check(!piece || needsFocus);
    if (const auto text = action->typedText()) {
        check(piece == text);
    } else if (piece) {
        check(isOneGrapheme(*piece));
    }
    check(!action->strikeKind() || !targets.empty());
    return 0;
}
