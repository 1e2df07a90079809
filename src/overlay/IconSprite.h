#pragma once

#include "core/geometry/Rect.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>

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

// A sprite turned, scaled and faded into a picture of its own, ready to be
// put on the view as it is.
struct SpritePicture {
    // At the view's pixel ratio.
    QImage image;
    // Where the image goes, in view coordinates; what it may paint.
    QRect bounds;
    // What a window that cannot blend with the desktop must show of it.
    QRegion shape;

    // `center`: the frame's centre in view coordinates. Blended, the picture
    // keeps its soft edges and its fade. Without blending the desktop would
    // show every translucent pixel dark, so it has only opaque pixels, cut
    // where the picture is half transparent, and shows nothing once faded
    // half way.
    static SpritePicture of(const IconSprite& sprite, QPointF center, double pixelRatio, bool blended);
};

} // namespace nemi
