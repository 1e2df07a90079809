#pragma once

#include "core/design/NemiElevation.h"
#include "core/design/NemiPalette.h"

#include <optional>

namespace nemi {

// The on/off switch: a capsule track with a round knob that slides across.
struct NemiSwitchMetrics {
    static constexpr double trackWidth = 52;
    static constexpr double trackHeight = 32;
    static constexpr double knobSide = 22;
    // The knob's left edge from the track's, off and on.
    static constexpr double knobOff = 5;
    static constexpr double knobOn = 25;
    // The press target reaches this far above and below the track.
    static constexpr double hitPadding = 6;
    static constexpr double borderWidth = 1.5;
};

struct NemiSwitchLook {
    NemiPalette trackFill = NemiPalette::bgSunken;
    // The off track's inner border in inkSecondary at this opacity; none on.
    std::optional<double> borderOpacity;
    NemiPalette knobFill = NemiPalette::inkSecondary;
    std::optional<NemiElevationSpec> knobShadow;
    double opacity = 1;
};
NemiSwitchLook switchLook(bool on, bool enabled, bool increasedContrast);

// The segmented control: equal segments in a sunken capsule, the chosen one
// on a gradient pill.
struct NemiSegmentMetrics {
    // Between the capsule's edge and the segments.
    static constexpr double inset = 4;
    static constexpr double minHeight = 44;
    static constexpr double paddingX = 12;
    static constexpr double spacing = 6;
    static constexpr double symbolSize = 14;
    // Long titles shrink to this share of their size before they are cut.
    static constexpr double minimumScaleFactor = 0.8;
};
NemiPalette segmentLabelColor(bool selected);

// A row of the home window's sidebar: a full-width capsule with an icon
// column and a title.
struct NemiSidebarRowMetrics {
    static constexpr double paddingX = 16;
    static constexpr double minHeight = 44;
    static constexpr double iconColumn = 24;
    static constexpr double spacing = 12;
    // The focus ring's distance outside the capsule.
    static constexpr double ringOutset = 1;
};

struct NemiSidebarRowLook {
    enum class Background { none, sunken, selected };

    Background background = Background::none;
    NemiPalette foreground = NemiPalette::ink;
    double opacity = 1;

    bool operator==(const NemiSidebarRowLook&) const = default;
};
NemiSidebarRowLook sidebarRowLook(bool selected, bool hovered, bool pressed, bool enabled);

// A switch, sidebar row or dimmed control that cannot be used.
inline constexpr double disabledOpacity = 0.45;
// Any control while it is held down.
inline constexpr double pressedOpacity = 0.85;

// A card or chip button held down: shrunk a little (not under reduced
// motion) and dimmed (always).
struct NemiPressLook {
    double scale = 1;
    double opacity = 1;

    bool operator==(const NemiPressLook&) const = default;
};
NemiPressLook pressLook(bool pressed, bool reducesMotion, double shrunkScale);

} // namespace nemi
