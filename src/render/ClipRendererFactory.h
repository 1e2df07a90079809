#pragma once

#include "overlay/OverlayManager.h"

namespace nemi {

class ClipDurationReader;
class ReducedMotion;

// Makes the clip renderer for the active cat: its library found as
// ClipCatRenderer::locateLibrary says, decoded in the background with
// FFmpeg, hurrying no loop while the desktop asks for reduced motion. Both
// arguments must outlive the factory.
CatRendererFactory clipRendererFactory(const ClipDurationReader& durations, const ReducedMotion& reducedMotion);

} // namespace nemi
