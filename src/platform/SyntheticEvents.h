#pragma once

#include "core/system/GlobalSpace.h"

#include <cstdint>
#include <optional>

namespace nemi {

// The one source of all synthetic input: every key, button and pointer move
// that computer use (and the stop that lets held input go) sends passes
// here, so this program's own input can always be told apart. Callable from
// any thread; each call returns once the display server has the event.
class SyntheticEvents {
public:
    // The input devices the display server files synthetic events under (XI2
    // device ids), which the approval rules treat as never a person.
    struct Devices {
        int pointer = 0;
        int keyboard = 0;

        bool operator==(const Devices&) const = default;
    };

    virtual ~SyntheticEvents() = default;

    // Presses or lets go of the key for a keysym (modifiers are keys too:
    // Shift_L, Control_L, Alt_L, Super_L). A keysym that no key of the layout
    // has is put on a spare key while it is held. False when it cannot be sent.
    virtual bool key(std::uint32_t keysym, bool press) = 0;
    // Types one character with the key (and Shift) the layout has for it, or
    // on a spare key mapped for the press and cleared after.
    virtual bool type(char32_t character) = 0;
    // Buttons by X's numbers: 1 left, 2 middle, 3 right, 4 to 7 scrolling.
    virtual bool button(int button, bool press) = 0;
    virtual bool moveTo(GlobalPoint point) = 0;

    // Whether this source sent input a moment ago: an event that arrives
    // meanwhile may be its own, whatever device it names.
    virtual bool inFlight() const = 0;
    virtual std::optional<Devices> devices() const = 0;
};

} // namespace nemi
