#pragma once

typedef struct _XDisplay Display;

namespace nemi::x11 {

using WindowId = unsigned long;

// Asks the window manager to show the window on every workspace and to leave
// it out of task bars and pagers. Window managers drop these when a window is
// hidden, so they are set again before every showing.
void keepOnEveryWorkspace(Display* display, WindowId window);

} // namespace nemi::x11
