#pragma once

#include <QColor>
#include <QPoint>

typedef struct _XDisplay Display;

namespace nemi::test {

// The colour the X server shows at a point of the root window: what a
// person would see there, after every window's shape and stacking.
QColor rootPixel(Display* display, QPoint global);

} // namespace nemi::test
