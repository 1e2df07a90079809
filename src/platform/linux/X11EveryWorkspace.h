#pragma once

namespace nemi::x11 {

using WindowId = unsigned long;

// Asks the window manager to show one of the program's windows on every
// workspace and to leave it out of task bars and pagers. Window managers drop
// these when a window is hidden, so they are set again before every showing.
// Nothing is done off X11 (the offscreen platform of the unit tests).
void keepOnEveryWorkspace(WindowId window);

} // namespace nemi::x11
