#include "render/Mirroring.h"

namespace nemi {

namespace Mirroring {

namespace {

bool facesAgainstDrawing(const ClipManifest& manifest, Facing facing)
{
    return (facing == Facing::right) != !drawnFacingLeft(manifest);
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

std::optional<bool> wanted(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest, Facing facing)
{
    if (isDirectional(clip, entry)) {
        return false;
    }
    if (isSymmetric(entry, manifest)) {
        return std::nullopt;
    }
    return facesAgainstDrawing(manifest, facing);
}

bool side(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest, Facing facing, bool hasSides)
{
    if (isDirectional(clip, entry) || !hasSides) {
        return false;
    }
    return facesAgainstDrawing(manifest, facing);
}

} // namespace Mirroring

} // namespace nemi
