#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

typedef struct _XDisplay Display;

namespace nemi::test {

// The colour the X server shows at a point of the root window: what a
// person would see there, after every window's shape and stacking.
QColor rootPixel(Display* display, QPoint global);

// What the X server shows in a rectangle of the root window (clipped to the screen).
QImage grabScreen(Display* display, QRect area);

// Whether the screen shows `colour` all over, read on a grid every 120 pixels
// and along its last row and column, except inside `except`.
bool showsAllOver(Display* display, QRect screen, QRect except, QColor colour);

} // namespace nemi::test
