#pragma once

#include "core/frames/BgraView.h"
#include "core/frames/DecodedFrames.h"
#include "core/frames/PixelGeometry.h"

#include <optional>
#include <vector>

namespace nemi {

// The centre of the cat's body, used to anchor it horizontally when its pack
// does not say where the anchor is.
namespace BodyCentroid {

// The alpha-weighted centre of a frame, in the middle of its pixel; nothing
// when the frame is empty or fully transparent.
std::optional<FramePoint> of(BgraView frame);

// The median centre over a spread of `samples` frames out of `frames` (all
// frames when absent), in the movie's own pixels. For an even count of
// centres it takes the upper middle value of each axis.
std::optional<FramePoint> median(const DecodedFrames& clip, const std::optional<std::vector<int>>& frames,
                                 int samples);

} // namespace BodyCentroid

} // namespace nemi
