#pragma once

#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiTextStyle.h"

#include <optional>

namespace nemi {

// What kind of action a pill button is.
enum class NemiPillRole { primary, secondary, deep, positive, destructive, text };

enum class NemiPillSize { small, regular, large, hero };

// A size's fixed metrics at the normal text scale, in points.
struct NemiPillMetrics {
    NemiTextStyle labelStyle = NemiTextStyle::headline;
    double minHeight = 44;
    double horizontalPadding = 20;
    double iconSide = 44;
    double glyphSize = 17;
    double spinnerSize = 21;
};

NemiPillMetrics pillMetrics(NemiPillSize size);

// The button style's five values.
struct NemiPillButtonStyle {
    NemiPillRole role = NemiPillRole::primary;
    NemiPillSize size = NemiPillSize::regular;
    bool isIconOnly = false;
    bool fullWidth = false;
    bool isLoading = false;

    bool operator==(const NemiPillButtonStyle&) const = default;
};

// What the button finds around it when it draws.
struct NemiPillState {
    bool enabled = true;
    bool pressed = false;
    NemiGlassMode glassMode = NemiGlassMode::frosted;
    double textScale = 1;
};

// Everything a pill draws, decided from its style and state.
struct NemiPillLook {
    NemiPalette labelColor = NemiPalette::ink;
    // The label colour's own opacity (a disabled secondary pill on glass).
    double labelOpacity = 1;
    // A busy pill keeps its label's room but shows the spinner instead.
    bool labelVisible = true;
    bool showsSpinner = false;
    NemiPalette spinnerColor = NemiPalette::ink;
    double spinnerSize = 21;

    // The text role's bare pill instead of a surface.
    bool bare = false;
    double bareFillOpacity = 0;
    bool muted = false;
    std::optional<NemiGlassTint> tint;
    std::optional<NemiElevation> elevation;
    double cornerCap = 999;

    // The whole button's opacity: dimming times pressing.
    double opacity = 1;

    double horizontalPadding = 0;
    double verticalPadding = 0;
    // Icon-only pills: the side of their square, grown with the text scale.
    double iconSide = 0;
    double glyphSize = 0;
    double minHeight = 0;
    // Above and below the pill, so that the pointer finds a 44-point target.
    double hitPadding = 0;
    bool hitTestable = true;
    // At accessibility text scales a label wraps and never shrinks.
    bool wrapsLabel = false;
    double minimumScaleFactor = 0.8;
};

NemiPillLook pillLook(const NemiPillButtonStyle& style, const NemiPillState& state);

// How far an icon-only pill grows with the text scale.
double pillIconScale(double textScale);

} // namespace nemi
