#include "core/computer/KeyPositions.h"

#include <array>

namespace nemi {

namespace {

// By key code, 0 to 127; null where no key is. The codes were first given to
// a keyboard with a Help key where PC keyboards have Insert, and an extra key
// beside the left Shift on ISO keyboards (LSGT).
constexpr std::array<const char*, 128> positionNames = {
    "AC01", "AC02", "AC03", "AC04", "AC06", "AC05", "AB01", "AB02",    // 0
    "AB03", "AB04", "LSGT", "AB05", "AD01", "AD02", "AD03", "AD04",    // 8
    "AD06", "AD05", "AE01", "AE02", "AE03", "AE04", "AE06", "AE05",    // 16
    "AE12", "AE09", "AE07", "AE11", "AE08", "AE10", "AD12", "AD09",    // 24
    "AD07", "AD11", "AD08", "AD10", "RTRN", "AC09", "AC07", "AC11",    // 32
    "AC08", "AC10", "BKSL", "AB08", "AB10", "AB06", "AB07", "AB09",    // 40
    "TAB", "SPCE", "TLDE", "BKSP", nullptr, "ESC", "RWIN", "LWIN",     // 48
    "LFSH", "CAPS", "LALT", "LCTL", "RTSH", "RALT", "RCTL", nullptr,   // 56
    "FK17", "KPDL", nullptr, "KPMU", nullptr, "KPAD", nullptr, "NMLK", // 64
    "VOL+", "VOL-", "MUTE", "KPDV", "KPEN", nullptr, "KPSU", "FK18",   // 72
    "FK19", "KPEQ", "KP0", "KP1", "KP2", "KP3", "KP4", "KP5",          // 80
    "KP6", "KP7", "FK20", "KP8", "KP9", "AE13", "AB11", nullptr,       // 88
    "FK05", "FK06", "FK07", "FK03", "FK08", "FK09", nullptr, "FK11",   // 96
    nullptr, "FK13", "FK16", "FK14", nullptr, "FK10", "COMP", "FK12",  // 104
    nullptr, "FK15", "INS", "HOME", "PGUP", "DELE", "FK04", "END",     // 112
    "FK02", "PGDN", "FK01", "LEFT", "RGHT", "DOWN", "UP", nullptr,     // 120
};

} // namespace

const char* KeyPositions::xkbName(std::uint16_t code)
{
    return code < positionNames.size() ? positionNames[code] : nullptr;
}

} // namespace nemi
