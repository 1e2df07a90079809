#pragma once

#include "core/geometry/Rect.h"

#include <vector>

namespace nemi {

// The frames of the app's own visible panels (tool windows such as the toasts
// and the approval card) in desktop points, in the application's order; the
// overlay windows, which cover whole screens, never count.
std::vector<Rect> ownPanelFrames();

} // namespace nemi
