#pragma once

#include "overlay/CatRendererFactory.h"
#include "render/ClipDecoder.h"

namespace nemi {

class CatStore;
class ClipDurationReader;
class ReducedMotion;

// Makes the clip renderer for the active cat of the store: its library found
// as ClipCatRenderer::locateLibrary says, with the clip lengths `durations`
// knows (asked again as the renderer needs them), decoded in the background
// by `decoder`, hurrying no loop while the desktop asks for reduced motion.
// The arguments must outlive the factory.
CatRendererFactory clipRendererFactory(const CatStore& store, const ClipDurationReader& durations,
    const ReducedMotion& reducedMotion, ClipDecoder decoder);

} // namespace nemi
