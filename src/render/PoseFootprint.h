#pragma once

#include "cats/decoding/DecodedClip.h"
#include "core/clips/ClipManifest.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace nemi {

// Where a clip's cat stands, from the footprints of its decoded frames, so
// that the shadow can follow a pose that leans or stretches.
namespace PoseFootprint {

// The middle of the sorted values (the upper middle for an even count);
// 0 for none.
double median(std::vector<double> values);

// The footprint of frame `at` (clamped into the clip) in source pixels, y
// down: for loops and acts the median over their rest windows, for jumps the
// frame's own, for transitions eased from the opening rest to the closing
// one by the frame's progress between them. `entry` is the clip's manifest
// entry, whose "rest" windows win over the decoded still frames. Nothing
// when the clip has no footprint with width.
std::optional<QRectF> of(const DecodedClip& clip, int at, const ClipOverride* entry);

} // namespace PoseFootprint

} // namespace nemi
