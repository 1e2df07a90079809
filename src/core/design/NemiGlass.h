#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiElevation.h"
#include "core/design/NemiGradient.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiRGBA.h"

#include <array>
#include <optional>
#include <vector>

namespace nemi {

// The looks of the surfaces under pills, toasts and the chat bar. This
// desktop has no platform glass, so `glass` is never drawn: asked for, it
// draws frosted.
enum class NemiGlassMode { glass, frosted, opaque, flat };

enum class NemiGlassTint { brand, deep, positive, danger };

NemiRGBA glassTintFill(NemiGlassTint tint, ColorScheme scheme);
// The brand tint's glow colour; the other tints have none.
std::optional<NemiRGBA> glassTintGlow(NemiGlassTint tint, ColorScheme scheme);

// What decides a surface's look: the person's wish for less transparency, a
// look forced on a subtree, and whether the surface lies on another one.
struct NemiGlassEnvironment {
    bool reduceTransparency = false;
    std::optional<NemiGlassMode> override;
    bool onGlass = false;

    NemiGlassMode mode() const;
};

// One surface, layer by layer, bottom to top, as its painter draws it.
struct NemiSurfaceFill {
    enum class Kind { solid, gradient };

    // Which way a gradient fill runs.
    enum class Axis { topToBottom, leadingToTrailing };

    Kind kind = Kind::solid;
    NemiRGBA color;
    // For gradient fills.
    NemiGradient gradient = NemiGradient::brandPill;
    Axis axis = Axis::topToBottom;

    bool operator==(const NemiSurfaceFill&) const = default;
};

struct NemiSurfaceEdge {
    enum class Kind { solid, rim };

    Kind kind = Kind::solid;
    // For solid edges.
    NemiRGBA color;
    double width = 1;

    bool operator==(const NemiSurfaceEdge&) const = default;
};

struct NemiSurfaceRecipe {
    std::vector<NemiSurfaceFill> fills;
    // Frosted surfaces: where the white sheen from the top has faded out, as
    // a fraction of the height.
    std::optional<double> sheenStop;
    NemiSurfaceEdge edge;
    std::optional<NemiElevationSpec> shadow;

    bool operator==(const NemiSurfaceRecipe&) const = default;
};

struct NemiSurfaceRequest {
    NemiGlassMode mode = NemiGlassMode::frosted;
    std::optional<NemiGlassTint> tint;
    std::optional<NemiElevation> elevation;
    ColorScheme scheme = ColorScheme::light;
    bool increasedContrast = false;
    // The surface's height, for the sheen.
    double height = 0;
};

NemiSurfaceRecipe surfaceRecipe(const NemiSurfaceRequest& request);

// A plain surface of one palette colour edged with the hairline, as cards,
// bubbles, fields and chips are, with or without a shadow.
NemiSurfaceRecipe paletteSurface(NemiPalette fill, ColorScheme scheme, bool increasedContrast,
    std::optional<NemiElevation> elevation = std::nullopt);

// The translucent layer at the bottom of a frosted surface. Nothing behind
// the window is blurred: the desktop cannot be read from here.
NemiRGBA ultraThinMaterial(ColorScheme scheme);

// The rim gradient of tinted frosted surfaces, top-leading to bottom-trailing.
std::array<NemiRGBA, 3> frostedRim();

} // namespace nemi
