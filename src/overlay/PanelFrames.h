#pragma once

#include "core/geometry/Rect.h"

#include <vector>

namespace nemi {

// The frames of the app's own visible panels (tool windows such as the toasts
// and the approval card) in desktop points, in the application's order; the
// overlay windows, which cover whole screens, never count.
std::vector<Rect> ownPanelFrames();

// The frames of the app's visible windows a person works in, which the cat
// keeps clear of (the home window and its sheets, the first-run card, the
// approval card), in desktop points: every visible top-level window that
// takes the keyboard, save the overlay's own, menus and tooltips. Panels
// that take no keyboard (the toasts, the computer-use marks) do not count.
std::vector<Rect> ownWorkWindowFrames();

} // namespace nemi
