#pragma once

#include "core/system/GlobalSpace.h"

#include <cstdint>
#include <optional>
#include <set>

namespace nemi {

// The one source of all synthetic input: every key, button and pointer move
// that computer use (and the stop that lets held input go) sends passes
// here, so this program's own input can always be told apart. Callable from
// any thread; each call returns once the display server has the event.
class SyntheticEvents {
public:
    virtual ~SyntheticEvents() = default;

    // Presses or lets go of the key for a keysym (modifiers are keys too:
    // Shift_L, Control_L, Alt_L, Super_L). A keysym that no key of the layout
    // has is lent a spare key. False when it cannot be sent.
    virtual bool key(std::uint32_t keysym, bool press) = 0;
    // Presses or lets go of a key by the server's own key code.
    virtual bool keyCode(std::uint8_t code, bool press) = 0;
    // Types one character with the key (and Shift) the layout has for it, or
    // on a spare key lent to it.
    virtual bool type(char32_t character) = 0;
    // A spare key stays lent after its release, so that an app that reads
    // the keyboard's mapping late still finds the character: until another
    // character needs a spare and none is free, or until this is called.
    // Keys held down stay lent.
    virtual void returnSpareKeys() = 0;
    // The server's key codes lent now.
    virtual std::set<std::uint8_t> lentKeys() const = 0;
    // Buttons by X's numbers: 1 left, 2 middle, 3 right, 4 to 7 scrolling.
    virtual bool button(int button, bool press) = 0;
    virtual bool moveTo(GlobalPoint point) = 0;
    // Where the pointer is; none when the server cannot say.
    virtual std::optional<GlobalPoint> pointer() = 0;

    // Whether this source sent input a moment ago: an event that arrives
    // meanwhile may be its own, whatever device it names.
    virtual bool inFlight() const = 0;
};

} // namespace nemi
