#pragma once

#include "core/frames/BgraView.h"
#include "core/frames/PixelGeometry.h"

#include <vector>

namespace nemi {

// The pixels and measures of a decoded clip, seen as plain buffers so that
// measures over a whole clip need no image library.
struct DecodedFrames {
    std::vector<BgraView> frames;   // cropped to `crop`, in play order
    std::vector<PixelRect> bounds;  // per frame, opaque bounds in the uncropped scaled frame
    PixelRect crop;                 // the part of the scaled frame that `frames` keep
    PixelSize pixelSize;            // the scaled frame before cropping
    PixelSize sourceSize;           // one frame in the pixels of the cat it is drawn for
};

} // namespace nemi
