#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiRGBA.h"

namespace nemi {

// The four shadow levels of surfaces.
enum class NemiElevation { e1, e2, e3, primaryGlow };

// One level's shadow in one scheme: the colour's alpha is the shadow's
// opacity; the offset is vertical only.
struct NemiElevationSpec {
    NemiRGBA color;
    double radius = 0;
    double y = 0;

    bool operator==(const NemiElevationSpec&) const = default;
};

NemiElevationSpec elevationSpec(NemiElevation level, ColorScheme scheme);

} // namespace nemi
