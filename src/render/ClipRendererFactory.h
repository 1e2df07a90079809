#pragma once

#include "cats/decoding/MovieCodec.h"
#include "overlay/CatRendererFactory.h"

namespace nemi {

class CatStore;
class ClipDurationReader;
class ReducedMotion;

// Makes the clip renderer for the active cat of the store: its library found
// as ClipCatRenderer::locateLibrary says, decoded in the background with a
// codec of `codecs`, hurrying no loop while the desktop asks for reduced
// motion. The arguments must outlive the factory.
CatRendererFactory clipRendererFactory(const CatStore& store, const ClipDurationReader& durations,
    const ReducedMotion& reducedMotion, MovieCodecSource codecs);

} // namespace nemi
