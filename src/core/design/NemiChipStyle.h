#pragma once

#include "core/design/NemiPalette.h"
#include "core/design/NemiTextStyle.h"
#include "core/design/NemiTone.h"

#include <QString>

#include <optional>

namespace nemi {

// The five looks of a chip. Two styles are equal when they are the same look
// with the same colour: accent(mint) is not soft(mint), outline is not keycap.
class NemiChipStyle {
public:
    enum class Kind { accent, soft, tone, outline, keycap };

    static NemiChipStyle accent(NemiAccent accent) { return {Kind::accent, accent, NemiTone::info}; }
    static NemiChipStyle soft(NemiAccent accent) { return {Kind::soft, accent, NemiTone::info}; }
    static NemiChipStyle tone(NemiTone tone) { return {Kind::tone, NemiAccent::tangerine, tone}; }
    static NemiChipStyle outline() { return {Kind::outline, NemiAccent::tangerine, NemiTone::info}; }
    static NemiChipStyle keycap() { return {Kind::keycap, NemiAccent::tangerine, NemiTone::info}; }

    Kind kind() const { return kind_; }
    // Only for accent and soft chips, and tone chips.
    NemiAccent accentColor() const { return accent_; }
    NemiTone toneColor() const { return tone_; }

    bool operator==(const NemiChipStyle&) const = default;

private:
    // The payload a look does not use keeps one fixed value, so that it never
    // tells two equal styles apart.
    NemiChipStyle(Kind kind, NemiAccent accent, NemiTone tone)
        : kind_(kind)
        , accent_(accent)
        , tone_(tone)
    {
    }

    Kind kind_;
    NemiAccent accent_;
    NemiTone tone_;
};

// What a chip of a style draws.
struct NemiChipLook {
    // The pill's fill; none for outline chips, whose hairline is their only edge.
    std::optional<NemiPalette> fill;
    // Soft chips lay the accent over their paper, faintly.
    std::optional<NemiPalette> wash;
    double washOpacity = 0;
    NemiPalette labelColor = NemiPalette::ink;
    NemiTextStyle textStyle = NemiTextStyle::caption;
    std::optional<NemiFontWeight> weight;
};
NemiChipLook chipLook(const NemiChipStyle& style);

// The symbol shown before the title: the one given, else the tone's own
// (tone chips only), else none.
std::optional<QString> chipSymbol(const NemiChipStyle& style, const std::optional<QString>& systemImage);

// A chip's fixed metrics.
struct NemiChipMetrics {
    static constexpr double spacing = 6;
    static constexpr double symbolSize = 12;
    static constexpr double paddingX = 12;
    // At accessibility text sizes, where the title wraps.
    static constexpr double accessibilityPaddingY = 7;
    static constexpr double minHeight = 34;
    static constexpr double cornerCap = 28;
    // A chip button's press target reaches this far above and below its pill.
    static constexpr double buttonHitPadding = 5;
    // How far a chip button shrinks while held.
    static constexpr double pressedScale = 0.96;
    // A long title shrinks to this share of its size before it is cut.
    static constexpr double minimumScaleFactor = 0.85;
};

// A small pill with a short text, mostly a count, on the tangerine accent.
struct NemiBadgeMetrics {
    static constexpr double paddingX = 7;
    static constexpr double minSide = 22;
};

} // namespace nemi
