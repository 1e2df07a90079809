#pragma once

namespace nemi::x11 {

using WindowId = unsigned long;

// Keeps what one of the program's windows shows where it stands on the
// screen when the window grows or shrinks at its top, its bottom edge
// staying put: the server keeps the old picture at the window's bottom, not
// at its top left corner, until the window has painted the new one. Nothing
// is done off X11.
void keepPictureAtBottom(WindowId window);

} // namespace nemi::x11
