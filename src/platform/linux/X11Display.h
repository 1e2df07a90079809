#pragma once

#include "core/Result.h"

#include <QByteArray>

typedef struct _XDisplay Display;
typedef struct xcb_connection_t xcb_connection_t;

namespace nemi::x11 {

// Qt's own Xlib connection, or nothing when the program does not run on X11
// (the offscreen platform of the unit tests).
Display* display();
// The XCB side of that same connection, or nothing off X11.
xcb_connection_t* xcbConnection();

// The name of the display Qt draws on, empty off X11.
QByteArray displayName();

// A connection of its own to the X server Qt draws on, for events Qt's
// handling must never see; why not when the program does not run on X11 or
// the server refuses. The caller closes it with XCloseDisplay.
Result<Display*> openConnection();

// Why a connection to Qt's display cannot be made when Qt draws elsewhere.
QString notOnX11();

} // namespace nemi::x11
