#pragma once

#include "core/RawValue.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace nemi {

// The keys a chord may name rather than write as a character. Key codes are
// the abstract virtual key codes the plans speak in; the X11 layer turns them
// into the keyboard's own keys.
enum class NamedKey {
    return_,
    keypadEnter,
    tab,
    space,
    escape,
    backspace,
    forwardDelete,
    left,
    right,
    up,
    down,
    home,
    end,
    pageUp,
    pageDown,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    f13,
    f14,
    f15,
    f16,
    f17,
    f18,
    f19,
    f20,
    // Shift+Insert pastes on Linux, so the paste rules must see it.
    insert,
};

template <>
inline constexpr std::array allCases<NamedKey> = {
    NamedKey::return_,
    NamedKey::keypadEnter,
    NamedKey::tab,
    NamedKey::space,
    NamedKey::escape,
    NamedKey::backspace,
    NamedKey::forwardDelete,
    NamedKey::left,
    NamedKey::right,
    NamedKey::up,
    NamedKey::down,
    NamedKey::home,
    NamedKey::end,
    NamedKey::pageUp,
    NamedKey::pageDown,
    NamedKey::f1,
    NamedKey::f2,
    NamedKey::f3,
    NamedKey::f4,
    NamedKey::f5,
    NamedKey::f6,
    NamedKey::f7,
    NamedKey::f8,
    NamedKey::f9,
    NamedKey::f10,
    NamedKey::f11,
    NamedKey::f12,
    NamedKey::f13,
    NamedKey::f14,
    NamedKey::f15,
    NamedKey::f16,
    NamedKey::f17,
    NamedKey::f18,
    NamedKey::f19,
    NamedKey::f20,
    NamedKey::insert,
};

// The case name ("return", "keypadEnter", "f12").
QString rawValue(NamedKey key);

// The key's X11 keysym name, the spelling a chord is written back in
// ("Return", "KP_Enter", "Page_Up", "F12").
QString canonicalName(NamedKey key);

std::uint16_t keyCode(NamedKey key);

// The key a name stands for, in any case and with "-" read as "_"
// ("KP-Enter", "enter", "Prior"); "delete" is the forward-delete key, as in
// X11, and "enter" the main Return key.
std::optional<NamedKey> namedKey(QStringView name);

bool isFunctionKey(NamedKey key);
bool isArrow(NamedKey key);

} // namespace nemi
