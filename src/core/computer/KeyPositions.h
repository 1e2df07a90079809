#pragma once

#include <cstdint>

namespace nemi {

// Where the abstract key codes of the key tables sit on a keyboard, by the
// position names XKB gives the keys of every layout ("AC01" is the key right
// of Caps Lock, whatever letter the layout puts there).
namespace KeyPositions {

// The position name of a key code; null for a code no key has.
const char* xkbName(std::uint16_t code);

} // namespace KeyPositions
} // namespace nemi
