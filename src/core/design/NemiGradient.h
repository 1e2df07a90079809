#pragma once

#include "core/RawValue.h"
#include "core/design/ColorScheme.h"
#include "core/design/NemiRGBA.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

namespace nemi {

// The nine named gradients of fills that are not flat. They carry no
// direction: each view draws them between its own two points. The raw value
// is the case name.
enum class NemiGradient { sunset, dawn, brandPill, deepPill, selected, mintySky, peachFizz, backgroundSoft, catStage };

template <>
inline constexpr std::array<NemiGradient, 9> allCases<NemiGradient> = {NemiGradient::sunset, NemiGradient::dawn,
    NemiGradient::brandPill, NemiGradient::deepPill, NemiGradient::selected, NemiGradient::mintySky,
    NemiGradient::peachFizz, NemiGradient::backgroundSoft, NemiGradient::catStage};

QString rawValue(NemiGradient gradient);

struct NemiGradientStop {
    double offset = 0;
    const char16_t* light = u"";
    const char16_t* dark = u"";
};

// The gradient's stop table, in order of offset.
std::span<const NemiGradientStop> gradientStops(NemiGradient gradient);

struct NemiColorStop {
    double offset = 0;
    NemiRGBA color;

    bool operator==(const NemiColorStop&) const = default;
};

// The stops' colours in one scheme (magenta for a literal that does not parse).
std::vector<NemiColorStop> gradientColors(NemiGradient gradient, ColorScheme scheme);

// The four colours of the window background's blobs.
std::array<NemiRGBA, 4> blobColors(ColorScheme scheme);

} // namespace nemi
