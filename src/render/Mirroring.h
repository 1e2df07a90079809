#pragma once

#include "core/clips/Clip.h"
#include "core/clips/ClipManifest.h"
#include "core/geometry/Facing.h"

#include <optional>

namespace nemi {

// Which clips are drawn mirrored. A pack draws its cat facing one way; a
// clip is mirrored when the cat faces the other way, except clips drawn for
// one direction only (pushing left or right) and clips that look the same
// either way. `entry` is the clip's manifest entry, if any.
namespace Mirroring {

// The manifest's "facing" is left only when it reads exactly "left" in any case.
bool drawnFacingLeft(const ClipManifest& manifest);

bool isDirectional(const Clip& clip, const ClipOverride* entry);
bool isSymmetric(const ClipOverride* entry, const ClipManifest& manifest);

// What the mirroring of one clip depends on besides the facing: asked for
// the playing clip in every frame, so worked out once per clip.
struct Sides {
    bool directional = false;
    bool symmetric = false;
    bool drawnFacingLeft = false;

    static Sides of(const Clip& clip, const ClipOverride* entry, const ClipManifest& manifest);
};

// True or false when the clip must be shown that way; nothing when either
// way will do.
std::optional<bool> wanted(const Sides& sides, Facing facing);

// The mirroring of a clip with no wish of its own, for a pack with or
// without distinct sides.
bool side(const Sides& sides, Facing facing, bool hasSides);

} // namespace Mirroring

} // namespace nemi
