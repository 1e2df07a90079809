#pragma once

#include "core/RawValue.h"
#include "core/design/ColorScheme.h"
#include "core/design/NemiRGBA.h"

#include <QString>

#include <array>

namespace nemi {

// The 25 named colours of every window, each with a light and a dark value.
// The raw value is the case name.
enum class NemiPalette {
    bg,
    bgElevated,
    bgSunken,
    hairline,
    scrim,
    ink,
    inkSecondary,
    onBrandFill,
    onDeepFill,
    onAccent,
    brandFill,
    brandText,
    deepFill,
    deepText,
    focusRing,
    tangerine,
    sunshine,
    mint,
    sky,
    success,
    warning,
    danger,
    info,
    dangerFill,
    toggleOn,
};

template <>
inline constexpr std::array<NemiPalette, 25> allCases<NemiPalette> = {NemiPalette::bg, NemiPalette::bgElevated,
    NemiPalette::bgSunken, NemiPalette::hairline, NemiPalette::scrim, NemiPalette::ink, NemiPalette::inkSecondary,
    NemiPalette::onBrandFill, NemiPalette::onDeepFill, NemiPalette::onAccent, NemiPalette::brandFill,
    NemiPalette::brandText, NemiPalette::deepFill, NemiPalette::deepText, NemiPalette::focusRing,
    NemiPalette::tangerine, NemiPalette::sunshine, NemiPalette::mint, NemiPalette::sky, NemiPalette::success,
    NemiPalette::warning, NemiPalette::danger, NemiPalette::info, NemiPalette::dangerFill, NemiPalette::toggleOn};

QString rawValue(NemiPalette colour);

// The colour's value in a scheme, read from the table parsed once.
NemiRGBA paletteColor(NemiPalette colour, ColorScheme scheme);

} // namespace nemi
