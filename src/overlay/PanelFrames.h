#pragma once

#include "core/geometry/Rect.h"

#include <vector>

class QWidget;

namespace nemi {

// The frames of the app's own visible panels (tool windows such as the toasts
// and the approval card) in desktop points, in the application's order; the
// overlay windows, which cover whole screens, never count.
std::vector<Rect> ownPanelFrames();

// Names a window as one a person works in (the home window, its sign-in
// sheet, the approval card), which the cat keeps clear of. Named
// by the window itself rather than guessed from its flags: any other window
// of the process (a test's, a file dialog's) is no business of the cat's.
void markWorkWindow(QWidget& window);

// The frames of the app's visible windows named by markWorkWindow, in
// desktop points.
std::vector<Rect> ownWorkWindowFrames();

} // namespace nemi
