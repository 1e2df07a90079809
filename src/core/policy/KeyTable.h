#pragma once

#include "core/Result.h"
#include "core/policy/KeyChord.h"
#include "core/policy/KeyboardLayout.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace nemi {

// How one chord is pressed: modifiers in press order, then the key.
struct KeyPlan {
    struct Virtual {
        std::uint16_t keyCode = 0;
        bool operator==(const Virtual&) const = default;
    };
    // A character the layout has no key for, sent as text on a key event.
    struct Unicode {
        QString text;
        bool operator==(const Unicode&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    using Key = std::variant<Virtual, Unicode, None>;

    std::vector<KeyModifier> modifiers;
    Key key = None{};

    // The key code of each modifier, in press order.
    std::vector<std::uint16_t> modifierKeyCodes() const;

    bool operator==(const KeyPlan&) const = default;
};

// One user-perceived character of a typed text as it is produced.
struct TypingStep {
    struct Unicode {
        QString text;
        bool operator==(const Unicode&) const = default;
    };
    std::variant<LayoutKeystroke, NamedKey, Unicode> value;

    bool operator==(const TypingStep&) const = default;
};

// Plans chords, texts and key holds for a keyboard layout. Pure and
// callable from any thread.
namespace KeyTable {

// Longest slice of a key hold: the hold is checked for cancellation between
// slices.
inline constexpr double holdSlice = 0.05;

// Modifiers go down in this order and come up in the reverse one.
const std::vector<KeyModifier>& pressOrder();
// The left-hand key of each modifier.
std::uint16_t modifierKeyCode(KeyModifier modifier);

// Fails when the chord holds Cmd or Ctrl with a character the layout has no
// key for; such a character alone is sent as text.
Result<KeyPlan, KeyChordError> plan(const KeyChord& chord, const KeyboardLayoutProvider& layout);

// The duration cut into slices of at most holdSlice, after clamping it to 0
// to 10 s; none for a duration that is not positive.
std::vector<double> holdSlices(double seconds);

// Line breaks ("\r\n" is one) and tabs as their keys, characters of one
// scalar that the layout has as keystrokes, and everything else as text.
std::vector<TypingStep> typingSteps(const QString& text, const KeyboardLayoutProvider& layout);

} // namespace KeyTable
} // namespace nemi
