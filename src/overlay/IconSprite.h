#pragma once

#include "core/geometry/Rect.h"

#include <QImage>

namespace nemi {

// A file icon as drawn now: its picture fitted into `frame` (desktop points),
// then scaled and turned about the frame's centre.
struct IconSprite {
    QImage picture;
    Rect frame;
    double scale = 1;
    double rotation = 0;
    double opacity = 1;
};

} // namespace nemi
