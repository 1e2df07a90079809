#pragma once

#include <QRegion>

#include <optional>

typedef struct _XDisplay Display;

namespace nemi::x11 {

using WindowId = unsigned long;

// Qt's own Xlib connection, or nothing when the program does not run on X11
// (the offscreen platform of the unit tests).
Display* display();

// Whether a compositing manager draws the screen; without one, translucent
// pixels show as opaque black.
bool compositorRunning(Display* display);

// Asks the window manager to show the window on every workspace and to leave
// it out of task bars and pagers. Window managers drop these when a window is
// hidden, so they are set again before every showing.
void keepOnEveryWorkspace(Display* display, WindowId window);

// Whether the pointer can reach the window at all: an empty input region
// lets every click fall through to the windows below.
void setTakesInput(Display* display, WindowId window, bool takesInput);

// Limits what the window shows to a region in its own pixels (an empty one
// shows nothing); no region shows the whole window.
void setVisibleRegion(Display* display, WindowId window, const std::optional<QRegion>& region);

} // namespace nemi::x11
