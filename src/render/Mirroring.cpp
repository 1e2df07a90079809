#include "render/Mirroring.h"

namespace nemi {

namespace Mirroring {

namespace {

bool facesAgainstDrawing(bool drawnFacingLeft, Facing facing)
{
    return (facing == Facing::right) != !drawnFacingLeft;
}

} // namespace

bool drawnFacingLeft(const ClipManifest& manifest)
{
    return manifest.facing && manifest.facing->compare(QLatin1String("left"), Qt::CaseInsensitive) == 0;
}

bool isDirectional(const Clip& clip, const ClipOverride* entry)
{
    if (entry && entry->directional) {
        return *entry->directional;
    }
    return clip.variant.startsWith(QStringLiteral("push-left")) || clip.variant.startsWith(QStringLiteral("push-right"));
}

bool isSymmetric(const ClipOverride* entry, const ClipManifest& manifest)
{
    if (entry && entry->symmetric) {
        return *entry->symmetric;
    }
    return manifest.symmetric.value_or(false);
}

Sides Sides::of(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest)
{
    return {isDirectional(clip, entry), isSymmetric(entry, manifest), Mirroring::drawnFacingLeft(manifest)};
}

std::optional<bool> wanted(const Sides& sides, Facing facing)
{
    if (sides.directional) {
        return false;
    }
    if (sides.symmetric) {
        return std::nullopt;
    }
    return facesAgainstDrawing(sides.drawnFacingLeft, facing);
}

bool side(const Sides& sides, Facing facing, bool hasSides)
{
    if (sides.directional || !hasSides) {
        return false;
    }
    return facesAgainstDrawing(sides.drawnFacingLeft, facing);
}

} // namespace Mirroring

} // namespace nemi
