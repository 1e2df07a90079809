#include "core/design/NemiPillStyle.h"

#include "core/design/NemiControlStyles.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

struct RoleRow {
    NemiPalette label;
    NemiPalette disabledLabel;
    std::optional<NemiGlassTint> tint;
};

RoleRow roleRow(NemiPillRole role)
{
    switch (role) {
    case NemiPillRole::primary:
        return {NemiPalette::onBrandFill, NemiPalette::inkSecondary, NemiGlassTint::brand};
    case NemiPillRole::secondary:
        return {NemiPalette::ink, NemiPalette::ink, std::nullopt};
    case NemiPillRole::deep:
        return {NemiPalette::onDeepFill, NemiPalette::inkSecondary, NemiGlassTint::deep};
    case NemiPillRole::positive:
        return {NemiPalette::onBrandFill, NemiPalette::inkSecondary, NemiGlassTint::positive};
    case NemiPillRole::destructive:
        return {NemiPalette::onBrandFill, NemiPalette::inkSecondary, NemiGlassTint::danger};
    case NemiPillRole::text:
        return {NemiPalette::brandText, NemiPalette::brandText, std::nullopt};
    }
    return {NemiPalette::ink, NemiPalette::ink, std::nullopt};
}

} // namespace

NemiPillMetrics pillMetrics(NemiPillSize size)
{
    switch (size) {
    case NemiPillSize::small:
        return {NemiTextStyle::callout, 36, 14, 36, 15, 19};
    case NemiPillSize::regular:
        return {NemiTextStyle::headline, 44, 20, 44, 17, 21};
    case NemiPillSize::large:
        return {NemiTextStyle::headline, 52, 24, 52, 20, 24};
    case NemiPillSize::hero:
        return {NemiTextStyle::title, 64, 24, 64, 26, 30};
    }
    return {};
}

double pillIconScale(double textScale)
{
    const double scale = std::isfinite(textScale) && textScale > 0 ? textScale : 1.0;
    return std::min(scale, 1.5);
}

NemiPillLook pillLook(const NemiPillButtonStyle& style, const NemiPillState& state)
{
    const NemiPillMetrics metrics = pillMetrics(style.size);
    const RoleRow row = roleRow(style.role);
    const bool disabledLook = !state.enabled && !style.isLoading;
    const bool accessibilitySize = isAccessibilityTextScale(state.textScale);
    const bool labelled = !style.isIconOnly;
    const double iconScale = pillIconScale(state.textScale);

    NemiPillLook look;
    look.labelColor = disabledLook ? row.disabledLabel : row.label;
    const bool onPlatformGlass = state.glassMode == NemiGlassMode::glass;
    if (disabledLook && style.role == NemiPillRole::secondary && onPlatformGlass) {
        look.labelOpacity = 0.6;
    }
    look.labelVisible = !style.isLoading;
    look.showsSpinner = style.isLoading;
    look.spinnerColor = row.label;
    look.spinnerSize = metrics.spinnerSize;

    look.muted = disabledLook && style.role != NemiPillRole::secondary && style.role != NemiPillRole::text;
    if (style.role == NemiPillRole::text) {
        look.bare = true;
        look.bareFillOpacity = state.pressed ? 0.14 : 0;
    } else if (look.muted) {
        look.elevation = NemiElevation::e1;
    } else {
        look.tint = row.tint;
        look.elevation = style.role == NemiPillRole::primary
            ? (state.pressed ? NemiElevation::e1 : NemiElevation::primaryGlow)
            : NemiElevation::e2;
    }
    look.cornerCap = labelled && accessibilitySize ? 28 : 999;

    const bool dimmed = disabledLook
        && (style.role == NemiPillRole::text || (style.role == NemiPillRole::secondary && !onPlatformGlass));
    look.opacity = (dimmed ? disabledOpacity : 1.0) * (state.pressed ? pressedOpacity : 1.0);

    look.horizontalPadding = labelled ? metrics.horizontalPadding : 0;
    look.verticalPadding = labelled && accessibilitySize ? 8 : 0;
    look.iconSide = metrics.iconSide * iconScale;
    look.glyphSize = metrics.glyphSize * iconScale;
    look.minHeight = metrics.minHeight;
    const double visual = labelled ? metrics.minHeight : look.iconSide;
    const double target = std::max({visual, metrics.minHeight, 44.0});
    look.hitPadding = std::max(0.0, (target - visual) / 2);
    look.hitTestable = !style.isLoading;
    look.wrapsLabel = labelled && accessibilitySize;
    look.minimumScaleFactor = accessibilitySize ? 1.0 : 0.8;
    return look;
}

} // namespace nemi
