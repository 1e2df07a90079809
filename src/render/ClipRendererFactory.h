#pragma once

#include "overlay/OverlayManager.h"

namespace nemi {

class ClipDurationReader;

// Makes the clip renderer for the active cat: its library found as
// ClipCatRenderer::locateLibrary says, decoded in the background with
// FFmpeg. `durations` must outlive the factory.
CatRendererFactory clipRendererFactory(const ClipDurationReader& durations);

} // namespace nemi
