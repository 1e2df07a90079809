#pragma once

#include "CatPose.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QTransform>

class QPainter;

namespace nemi::catgen {

// Where the cat stands in every frame of the pack: the frame's size, the
// floor line and the feet anchor, in frame pixels (y down).
struct FrameGeometry {
    static constexpr int width = 384;
    static constexpr int height = 288;
    static constexpr double floorY = 264;
    static constexpr double anchorX = width / 2.0;

    // Cat space (y up from the floor, x from the anchor) to frame pixels;
    // mirrored draws the cat facing left about the same anchor.
    static QTransform catToFrame(bool mirrored = false);
};

// The cat's measures that poses are built around.
namespace Body {
inline constexpr double line = 3.0;          // outline width
inline constexpr double pawRadiusY = 6.5;
// Height of a paw's centre when it stands on the floor: the outline's lower
// edge then lies exactly on the floor line.
inline constexpr double pawRest = pawRadiusY + line / 2;
inline constexpr double tailRadius = 7.5;
} // namespace Body

// The four paws' centres of a pose, in cat space.
struct Paws {
    QPointF frontNear, frontFar, hindNear, hindFar;
};
Paws pawsOf(const CatPose& pose);
// The front tip of the near front paw, in cat space: what a paw strike touches.
QPointF nearPawTip(const CatPose& pose);

// Paints the cat in cat space: the painter's transform must map cat space to
// the target (FrameGeometry::catToFrame for a pack frame).
void paintCat(QPainter& painter, const CatPose& pose);

// One frame of the pack: the pose painted on a transparent picture of the
// frame's size, colours not premultiplied.
QImage renderFrame(const CatPose& pose, bool mirrored = false);
// The same into a premultiplied picture that is reused from frame to frame.
void paintFrame(QImage& frame, const CatPose& pose, bool mirrored);

} // namespace nemi::catgen
