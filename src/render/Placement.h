#pragma once

#include "core/clips/ClipLibrary.h"
#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "overlay/CatMotion.h"
#include "render/Mirroring.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace nemi {

class CatLayer;
class CatLayerStack;
class ClipFrameFacts;
struct BodyPose;
struct DecodedClip;
struct PackNumbers;

// Where the cat's picture lies: the anchor (the feet) in the clips' source
// pixels and the scale from them to points, the view's size and its origin
// with the feet on the overlay's point, the side the picture is shown from,
// the shadow under the feet following the pose's footprint, and the box the
// cat occupies. Main thread only.
class Placement {
public:
    Placement(const ClipLibrary& library, const PackNumbers& numbers, double standHeight);

    // Takes the anchor, the scale and the pack's frame from the resting
    // loop's first decode; `footprint` is its pose footprint at frame 0.
    void measure(const DecodedClip& rest, std::optional<QRectF> footprint);
    // Takes the anchor again from a sharper decode of the resting loop.
    void refine(const DecodedClip& clip, std::optional<QRectF> footprint);

    // The feet in the host view's coordinates (y down).
    void setFeet(QPointF feet) { m_feet = feet; }
    QPointF feet() const { return m_feet; }
    // The view's size in points.
    QSizeF viewSize() const;
    // The feet within the view, on the side shown.
    QPointF anchorInView() const;
    // The view's top-left that puts the anchor on `feet`, on whole device
    // pixels at `pixelScale` while the cat stands still.
    QPointF origin(QPointF feet, double pixelScale, bool still) const;

    bool shownMirrored() const { return m_shownMirrored; }
    void showMirrored(bool mirrored) { m_shownMirrored = mirrored; }
    void turnRound() { m_shownMirrored = !m_shownMirrored; }
    // The side of a clip with no wish of its own.
    bool side(const Mirroring::Sides& sides, Facing facing) const;

    // Where the frame lies in the view, in points, before mirroring.
    QRectF sourceRect(const DecodedClip& clip, int frame, const ClipFrameFacts& facts) const;
    // The rectangle the cat occupies with its feet at that desktop point
    // (y up); the stand-height box when no frame with a picture plays.
    Rect hitbox(Vec2 feet, const DecodedClip* clip, int frame, const ClipFrameFacts& facts, const BodyPose& pose) const;

    // Sizes the stack's layers for the view and the shadow.
    void layOutStack(CatLayerStack& stack);
    // Puts a picture from `source` on the layer, turned for the side.
    void layOut(CatLayer& layer, const QRectF& source, bool mirrored) const;
    // The front picture, laid out again only when its source or side changed.
    void layOutFront(CatLayer& front, const QRectF& source);
    // No frame is shown: the front layer keeps only the side.
    void clearFront(CatLayer& front);
    // The body turns about the feet in its pose; the shadow follows the
    // footprint and fades with the height above the ground.
    void layOutBody(CatLayerStack& stack, const BodyPose& pose, const std::optional<CatMotion>& motion);

    // The shadow eases towards the playing frame's footprint.
    void followFootprint(double dt, const ClipFrameFacts& facts, int frame);
    // The shadow takes the next footprint at once.
    void dropShadowSpan() { m_shadowSpan.reset(); }

    double standHeight() const { return m_standHeight; }
    double pointsPerSourcePixel() const { return m_pointsPerSourcePixel; }
    // The feet in the clips' source pixels (y down).
    QPointF anchor() const { return m_anchor; }
    // The pack's frame, in source pixels.
    QSizeF sourceSize() const { return m_sourceSize; }
    QSizeF shadowSize() const { return m_shadowSize; }

private:
    bool hasSides() const;
    // The pack's floor line when it lies on the resting loop's cat, whose
    // head and measured feet are given with its frame's height, in source
    // pixels; said once when it does not.
    std::optional<double> usableFloor(double head, double feet, double frameHeight) const;

    const ClipLibrary& m_library;
    const PackNumbers& m_numbers;
    const double m_standHeight;
    const QSizeF m_shadowSize;
    double m_pointsPerSourcePixel = 1;
    QPointF m_anchor;
    // The pack's floor line, when usable.
    std::optional<double> m_floorY;
    QSizeF m_sourceSize{1, 1};
    std::optional<QRectF> m_restFootprint;
    // The shadow's width and shift, easing towards the footprint.
    std::optional<std::pair<double, double>> m_shadowSpan;
    QPointF m_feet;
    bool m_shownMirrored = false;
    std::optional<QPointF> m_laidOutAnchor;
    std::optional<std::pair<QRectF, bool>> m_laidOutFront;
    mutable std::optional<bool> m_hasSides;
};

} // namespace nemi
