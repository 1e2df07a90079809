#pragma once

#include <QByteArray>

typedef struct _XDisplay Display;

namespace nemi::x11 {

// Qt's own Xlib connection, or nothing when the program does not run on X11
// (the offscreen platform of the unit tests).
Display* display();

// The name of the display Qt draws on, empty off X11.
QByteArray displayName();

// A connection of its own to the X server Qt draws on, for events Qt's
// handling must never see; nothing when the program does not run on X11 or
// the server refuses. The caller closes it with XCloseDisplay.
Display* openConnection();

} // namespace nemi::x11
