#pragma once

#include "core/RawValue.h"

#include <QString>

#include <array>
#include <optional>

namespace nemi {

// The ten text styles of the app. The raw value is the case name.
enum class NemiTextStyle { display, largeTitle, title, headline, body, callout, caption, micro, overline, mono };

template <>
inline constexpr std::array<NemiTextStyle, 10> allCases<NemiTextStyle> = {NemiTextStyle::display,
    NemiTextStyle::largeTitle, NemiTextStyle::title, NemiTextStyle::headline, NemiTextStyle::body,
    NemiTextStyle::callout, NemiTextStyle::caption, NemiTextStyle::micro, NemiTextStyle::overline,
    NemiTextStyle::mono};

QString rawValue(NemiTextStyle style);

// The two size columns of the table; every view asks for the regular one.
enum class NemiPlatform { regular, alternate };

enum class NemiFontWeight { regular, medium, semibold, bold, heavy };

struct NemiTextStyleSpec {
    double size = 0;
    NemiFontWeight weight = NemiFontWeight::regular;
    double tracking = 0;
    // Line height as a multiple of the size.
    double lineFactor = 1;

    bool operator==(const NemiTextStyleSpec&) const = default;
};

NemiTextStyleSpec textStyleSpec(NemiTextStyle style, NemiPlatform platform = NemiPlatform::regular);

// The desktop's text scale from which the larger, accessibility layouts apply
// (labels wrap, pills round their corners at 28).
inline constexpr double accessibilityTextScale = 1.25;
inline bool isAccessibilityTextScale(double textScale) { return textScale >= accessibilityTextScale; }

// How one style is set at the desktop's text scale: the size grows with the
// scale, the tracking does not.
struct NemiTypeSetting {
    double size = 0;
    NemiFontWeight weight = NemiFontWeight::regular;
    double tracking = 0;
    // Space added between lines, never negative.
    double lineSpacing = 0;
    bool monospaced = false;
    bool upperCase = false;

    bool operator==(const NemiTypeSetting&) const = default;
};

NemiTypeSetting typeSetting(NemiTextStyle style, std::optional<NemiFontWeight> weight, double textScale);

} // namespace nemi
