#include "core/design/NemiChipStyle.h"

namespace nemi {

NemiChipLook chipLook(const NemiChipStyle& style)
{
    using K = NemiChipStyle::Kind;
    switch (style.kind()) {
    case K::accent:
        return {paletteColorOf(style.accentColor()), std::nullopt, 0, NemiPalette::onAccent, NemiTextStyle::caption, std::nullopt};
    case K::soft:
        return {NemiPalette::bgElevated, paletteColorOf(style.accentColor()), 0.28, NemiPalette::ink, NemiTextStyle::caption,
            std::nullopt};
    case K::tone:
        return {NemiPalette::bgElevated, std::nullopt, 0, paletteColorOf(style.toneColor()), NemiTextStyle::caption,
            std::nullopt};
    case K::outline:
        return {std::nullopt, std::nullopt, 0, NemiPalette::ink, NemiTextStyle::caption, std::nullopt};
    case K::keycap:
        return {NemiPalette::bgSunken, std::nullopt, 0, NemiPalette::ink, NemiTextStyle::mono, NemiFontWeight::medium};
    }
    return {};
}

std::optional<QString> chipSymbol(const NemiChipStyle& style, const std::optional<QString>& systemImage)
{
    if (systemImage) {
        return systemImage;
    }
    if (style.kind() != NemiChipStyle::Kind::tone) {
        return std::nullopt;
    }
    return symbolOf(style.toneColor());
}

} // namespace nemi
