#pragma once

#include <QStringView>

#include <optional>

namespace nemi {

// A colour as four sRGB components, each in 0...1.
struct NemiRGBA {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // "#RRGGBB" or "#RRGGBBAA" (the "#" optional); any other text gives nothing.
    static std::optional<NemiRGBA> fromHex(QStringView hex);
    // The colour of a hex literal of the design tables; one that does not parse
    // shows as opaque magenta, so the mistake is plain to see.
    static NemiRGBA hexOrMagenta(QStringView hex);

    NemiRGBA withAlpha(double alpha) const { return {r, g, b, alpha}; }

    bool operator==(const NemiRGBA&) const = default;
};

inline constexpr NemiRGBA magenta{1, 0, 1, 1};

} // namespace nemi
