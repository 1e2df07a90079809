#pragma once

#include "render/TurnedPictures.h"

#include <QGradientStops>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace nemi {

// One drawable layer of the cat, placed the way a compositor layer is: its
// `position` in the parent's coordinates is where its `anchorPoint` (a
// fraction of its bounds) lands, and its `transform` turns it about that
// point. Coordinates grow upward, as in the renderer's view, so that the feet
// anchor and the frame rectangles need no flipping until they are painted.
// A layer paints its picture stretched over its bounds (or a radial gradient
// from its centre to its edge), then its sublayers, which it does not own.
class CatLayer {
public:
    QRectF bounds;
    QPointF anchorPoint{0.5, 0.5};
    QPointF position;
    QTransform transform;
    double opacity = 1;
    bool hidden = false;
    // A null image draws nothing. Decoded frames are shared, so a frame set
    // again is recognised by its cache key and not reassigned.
    QImage contents;
    // The opaque pixels of `contents`, in its own pixels; set with it.
    QRegion shape;
    QGradientStops radialGradient;
    std::vector<CatLayer*> sublayers;

    // The frame in the parent's coordinates, ignoring the transform.
    QRectF frame() const;
    // Sets bounds and position so that the untransformed layer covers `frame`.
    void setFrame(const QRectF& frame);

    // From the layer's own coordinates to its parent's.
    QTransform toParent() const;
    // From the picture's pixels (top row first) to the layer's coordinates.
    QTransform fromPicture() const;

    bool hasContents() const { return !contents.isNull(); }
    bool sameContents(const CatLayer& other) const;

    // What the layer draws, for telling whether a repaint is needed.
    struct Look {
        QRectF bounds;
        QPointF anchorPoint;
        QPointF position;
        QTransform transform;
        double opacity = 1;
        bool hidden = false;
        qint64 contents = 0;
        bool operator==(const Look&) const = default;
    };
    Look look() const { return {bounds, anchorPoint, position, transform, opacity, hidden, contents.cacheKey()}; }
    // Whether the looks in [begin, end) of two lists paint the same pixels:
    // places within a 64th of a point, turns within a millionth and opacity
    // within half a step of alpha are drawn alike, so a settling spring's
    // creep is drawn once it adds up, counted from what was drawn last.
    static bool looksAlike(const std::vector<Look>& a, const std::vector<Look>& b, std::size_t begin, std::size_t end);

    // The transform that puts each pixel of a picture of `size` on one
    // device pixel, when `device` draws it at that size give or take half a
    // pixel over the picture (a decode rounds a picture's size to whole
    // pixels): turned over on its x axis or not, and moved by whole pixels.
    // Nothing for a picture drawn really larger, smaller, turned or slanted.
    static std::optional<QTransform> pixelExact(const QTransform& device, QSize size);

    // The rectangle this layer and its sublayers paint in, mapped by
    // `toTarget` from the parent's coordinates; empty when nothing shows.
    QRectF paintedBounds(const QTransform& toTarget) const;

    // Paints this layer and its sublayers; the painter's coordinates are the
    // parent's, y up. A picture that lands on the device at its own size is
    // copied pixel for pixel at whole device pixels (mirrored or not), with
    // no resampling; so is a turned picture once its turn holds from one
    // frame to the next, turned and smoothed once. Only a picture really
    // drawn larger or smaller, or turning, is smoothed as it is drawn.
    void paint(QPainter& painter) const;

private:
    // The picture turned over, made once per picture into a buffer kept
    // from one to the next: Qt draws a mirrored picture several times
    // slower than a plain one.
    const QImage& turned() const;

    // The radial gradient painted once at the size it is drawn at: the
    // shadow is drawn every frame the cat changes, the gradient rarely.
    const QImage& gradientPicture(QSize size) const;

    mutable QImage m_turned;
    mutable qint64 m_turnedFrom = 0;
    mutable QImage m_gradient;
    mutable QGradientStops m_gradientStops;
    mutable TurnedPictures m_turnedPictures;
};

} // namespace nemi
