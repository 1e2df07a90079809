#include "core/design/NemiGlass.h"

#include "core/design/NemiPalette.h"
#include "core/design/NemiShapes.h"

#include <algorithm>

namespace nemi {

namespace {

NemiSurfaceFill solid(NemiRGBA color)
{
    return {NemiSurfaceFill::Kind::solid, color, NemiGradient::brandPill, NemiSurfaceFill::Axis::topToBottom};
}

NemiSurfaceFill gradient(NemiGradient name)
{
    return {NemiSurfaceFill::Kind::gradient, {}, name, NemiSurfaceFill::Axis::topToBottom};
}

NemiSurfaceEdge hairlineEdge(ColorScheme scheme, bool increased)
{
    const NemiHairline line = hairline(scheme, increased);
    return {NemiSurfaceEdge::Kind::solid, line.color, line.width};
}

NemiSurfaceEdge inkEdge(ColorScheme scheme, bool increased)
{
    return {NemiSurfaceEdge::Kind::solid, paletteColor(NemiPalette::inkSecondary, scheme).withAlpha(increased ? 0.7 : 0.45),
        increased ? 1.5 : 1.0};
}

double sheenStop(double height)
{
    return height > 1 ? std::min(8 / height, 0.4) : 0.4;
}

} // namespace

NemiRGBA glassTintFill(NemiGlassTint tint, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::dark;
    switch (tint) {
    case NemiGlassTint::brand:
        return NemiRGBA::hexOrMagenta(dark ? u"#2268E8" : u"#1C65E3");
    case NemiGlassTint::deep:
        return NemiRGBA::hexOrMagenta(dark ? u"#4A66CE" : u"#27408F");
    case NemiGlassTint::positive:
        return NemiRGBA::hexOrMagenta(u"#006A70");
    case NemiGlassTint::danger:
        return NemiRGBA::hexOrMagenta(dark ? u"#C42642" : u"#D6143C");
    }
    return magenta;
}

std::optional<NemiRGBA> glassTintGlow(NemiGlassTint tint, ColorScheme scheme)
{
    if (tint != NemiGlassTint::brand) {
        return std::nullopt;
    }
    return glassTintFill(tint, scheme).withAlpha(scheme == ColorScheme::dark ? 0.45 : 0.40);
}

NemiGlassMode NemiGlassEnvironment::mode() const
{
    if (onGlass) {
        return NemiGlassMode::flat;
    }
    if (override) {
        return *override == NemiGlassMode::glass ? NemiGlassMode::frosted : *override;
    }
    return reduceTransparency ? NemiGlassMode::opaque : NemiGlassMode::frosted;
}

NemiSurfaceRecipe paletteSurface(NemiPalette fill, ColorScheme scheme, bool increasedContrast,
    std::optional<NemiElevation> elevation)
{
    NemiSurfaceRecipe recipe;
    recipe.fills = {solid(paletteColor(fill, scheme))};
    recipe.edge = hairlineEdge(scheme, increasedContrast);
    if (elevation) {
        recipe.shadow = elevationSpec(*elevation, scheme);
    }
    return recipe;
}

NemiRGBA ultraThinMaterial(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? NemiRGBA::hexOrMagenta(u"#0A132959") : NemiRGBA::hexOrMagenta(u"#FFFFFF59");
}

std::array<NemiRGBA, 3> frostedRim()
{
    return {NemiRGBA::hexOrMagenta(u"#FFFFFFBF"), NemiRGBA::hexOrMagenta(u"#FFFFFF1A"),
        NemiRGBA::hexOrMagenta(u"#FFFFFF59")};
}

NemiSurfaceRecipe surfaceRecipe(const NemiSurfaceRequest& request)
{
    const ColorScheme scheme = request.scheme;
    const bool dark = scheme == ColorScheme::dark;
    const bool increased = request.increasedContrast;
    const auto tint = request.tint;
    const auto tintColor = [&] { return glassTintFill(*tint, scheme); };
    std::optional<NemiElevationSpec> shadow;
    if (request.elevation) {
        shadow = elevationSpec(*request.elevation, scheme);
    }

    NemiSurfaceRecipe recipe;
    switch (request.mode) {
    case NemiGlassMode::flat:
        if (!tint) {
            recipe.fills = {solid(paletteColor(NemiPalette::bgSunken, scheme))};
        } else if (*tint == NemiGlassTint::brand) {
            recipe.fills = {gradient(NemiGradient::brandPill)};
        } else if (*tint == NemiGlassTint::deep) {
            recipe.fills = {gradient(NemiGradient::deepPill)};
        } else {
            recipe.fills = {solid(tintColor())};
        }
        recipe.edge = tint ? hairlineEdge(scheme, increased) : inkEdge(scheme, increased);
        return recipe;
    case NemiGlassMode::opaque:
        recipe.fills = {solid(tint ? tintColor().withAlpha(0.92) : paletteColor(NemiPalette::bgElevated, scheme))};
        recipe.edge = tint ? hairlineEdge(scheme, increased) : inkEdge(scheme, increased);
        recipe.shadow = shadow;
        return recipe;
    case NemiGlassMode::glass:
    case NemiGlassMode::frosted:
        break;
    }
    recipe.fills = {solid(ultraThinMaterial(scheme))};
    if (!tint) {
        recipe.fills.push_back(solid(paletteColor(NemiPalette::bgElevated, scheme).withAlpha(dark ? 0.8 : 0.55)));
    } else if (*tint == NemiGlassTint::brand) {
        recipe.fills.push_back(gradient(NemiGradient::brandPill));
    } else if (*tint == NemiGlassTint::deep) {
        recipe.fills.push_back(gradient(NemiGradient::deepPill));
    } else {
        recipe.fills.push_back(solid(tintColor().withAlpha(dark ? 0.8 : 0.88)));
    }
    recipe.sheenStop = sheenStop(request.height);
    recipe.edge = tint ? NemiSurfaceEdge{NemiSurfaceEdge::Kind::rim, {}, increased ? 1.5 : 1.0} : inkEdge(scheme, increased);
    recipe.shadow = shadow;
    return recipe;
}

} // namespace nemi
