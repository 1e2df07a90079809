#pragma once

#include "core/protocol/ComputerAction.h"
#include "core/system/GlobalSpace.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>

namespace nemi {

enum class PointerButton { left, right, middle };

// The synthetic input of computer use: keys by the abstract key codes of the
// key tables, the pointer and its buttons in global points, scrolling, and
// text typed as it is. Every event it sends is marked as this program's own.
// Each event carries the modifier flags given, whatever keys it holds (a
// person's held modifier may add to them). Called on the executor's thread,
// and by the stops that let held input go from theirs.
class InputSynth {
public:
    using Flags = std::set<KeyModifier>;

    virtual ~InputSynth() = default;

    // Where the pointer is now; the origin when it cannot be read.
    virtual GlobalPoint location() = 0;
    virtual void key(std::uint16_t code, bool down, const Flags& flags) = 0;
    // A move, or a drag while the given button is held.
    virtual void mouseMove(GlobalPoint to, std::optional<PointerButton> dragging, const Flags& flags) = 0;
    // clickState: the count within a multi-click, 1 for a single click.
    virtual void mouseButton(PointerButton button, bool down, GlobalPoint at, int clickState, const Flags& flags) = 0;
    // One scroll of the two wheels, in pixels, at a point.
    virtual void scroll(int vertical, int horizontal, GlobalPoint at, const Flags& flags) = 0;
    // A key press and release that carry the text itself.
    virtual void typeUnicode(const QString& text, const Flags& flags) = 0;
    // The step's input is over and the screen has settled: what was lent to
    // type characters the keyboard lacks goes back.
    virtual void stepEnded() = 0;
};

} // namespace nemi
