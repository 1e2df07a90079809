#pragma once

#include "core/protocol/ComputerAction.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// The key and modifiers that give one character on a keyboard layout.
struct LayoutKeystroke {
    std::uint16_t keyCode = 0;
    // In practice none or shift.
    std::vector<KeyModifier> modifiers;

    bool operator==(const LayoutKeystroke&) const = default;
};

// The keyboard layout that key plans are made for. The system's layout
// comes from the desktop; ANSILayout is the fixed one it falls back to.
class KeyboardLayoutProvider {
public:
    virtual ~KeyboardLayoutProvider() = default;
    // The keystroke that types one user-perceived character, or nothing when
    // the layout has no key for it.
    virtual std::optional<LayoutKeystroke> keystroke(const QString& character) const = 0;
};

// The US layout: 48 characters without shift, 21 with it, and the capitals of
// the plain letters with shift.
class ANSILayout final : public KeyboardLayoutProvider {
public:
    std::optional<LayoutKeystroke> keystroke(const QString& character) const override;
};

} // namespace nemi
