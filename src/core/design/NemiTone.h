#pragma once

#include "core/design/NemiPalette.h"

#include <QString>

namespace nemi {

// The semantic tones of chips, toasts and status notices.
enum class NemiTone { success, warning, danger, info };

// The accent colours of chips.
enum class NemiAccent { tangerine, sunshine, mint, sky };

// The palette colour named like the tone (toast icons and tone chips).
NemiPalette paletteColorOf(NemiTone tone);
// The tone's symbol (tone chips and notices): a tick, a warning triangle for
// warning and danger alike, an "i".
QString symbolOf(NemiTone tone);
NemiPalette paletteColorOf(NemiAccent accent);

} // namespace nemi
