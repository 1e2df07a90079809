#pragma once

#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <span>
#include <vector>

namespace nemi {

// Where the cat is in a decoded frame. A pixel counts as opaque when its
// alpha byte is above 127.
namespace FrameMeasures {

// The smallest rectangle holding every opaque pixel; empty (all zero) when
// there is none or the bitmap has no pixels.
PixelRect opaqueBounds(BgraView frame);

// The smallest rectangle holding every pixel that is not fully transparent;
// empty when there is none.
PixelRect coveredBounds(BgraView frame);

// The horizontal extent of the opaque pixels in the bottom quarter of
// `bounds`: where the cat's feet meet the ground. Empty when there is none.
PixelRect footprint(BgraView frame, PixelRect bounds);

// The part of every frame of a clip worth keeping: the union of the frames'
// bounds grown by a 2-pixel margin and kept inside the frame. A clip that is
// transparent throughout keeps the margin around its top-left pixel.
PixelRect crop(std::span<const PixelRect> bounds, PixelSize frameSize);

// The opaque pixels as rectangles banded by rows (X11's "YX-banded" order:
// rows top to bottom, each band's rectangles left to right and of one
// height, a run that continues unchanged over the rows below merged into
// one taller rectangle). Mirrored, the frame is read right to left.
std::vector<PixelRect> opaqueShape(BgraView frame, bool mirrored = false);

} // namespace FrameMeasures

} // namespace nemi
