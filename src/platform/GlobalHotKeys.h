#pragma once

#include <cstdint>
#include <functional>

namespace nemi {

// Key chords that reach the program whichever window has the keyboard.
class GlobalHotKeys {
public:
    // A key by its position on the keyboard (the product's key codes, so the
    // chord stays where it is on every layout) and the modifiers held with
    // it, as the product's masks.
    struct Chord {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        // Also taken while Shift or AltGr are held: a stop must not be kept
        // from working by a modifier something else left pressed.
        bool evenWithShift = false;
    };

    static constexpr std::uint32_t periodKey = 47;
    static constexpr std::uint32_t spaceKey = 49;
    static constexpr std::uint32_t commandMask = 0x100;
    static constexpr std::uint32_t shiftMask = 0x200;
    static constexpr std::uint32_t optionMask = 0x800;
    static constexpr std::uint32_t controlMask = 0x1000;

    // Runs on a thread of the implementation's own, never the GUI thread,
    // once per keystroke (a held key does not repeat it), with the window
    // server's time of the press.
    using Pressed = std::function<void(std::uint32_t pressTime)>;

    virtual ~GlobalHotKeys() = default;

    // Takes the chord for this program; false, keeping nothing, when it
    // cannot (another program holds it, the keyboard has no such key).
    // Main thread only.
    virtual bool grab(const Chord& chord, Pressed pressed) = 0;
};

} // namespace nemi
