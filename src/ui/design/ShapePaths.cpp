#include "ui/design/ShapePaths.h"

#include <algorithm>

namespace nemi {

namespace {

// A continuous corner: the curve leaves the edges further out than a circular
// arc of the same radius and bends more gently, passing the corner's diagonal
// where that arc would. corner is the rectangle's corner; a and b point from
// it along the edge the path comes from and the edge it goes to.
void continuousCorner(QPainterPath& path, QPointF corner, QPointF a, QPointF b, double radius, double room)
{
    if (radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const double reach = std::min(1.28 * radius, room);
    // Where a single cubic through the diagonal point of a circular arc puts
    // its handles.
    const double handle = std::max(0.0, (2.343 * radius - reach) / 3);
    path.lineTo(corner + a * reach);
    path.cubicTo(corner + a * handle, corner + b * handle, corner + b * reach);
}

QPainterPath continuousRect(const QRectF& r, double topLeft, double topRight, double bottomRight, double bottomLeft)
{
    const double room = std::min(r.width(), r.height()) / 2;
    QPainterPath path;
    path.moveTo(r.left() + std::min(1.28 * topLeft, room), r.top());
    continuousCorner(path, r.topRight(), QPointF(-1, 0), QPointF(0, 1), topRight, room);
    continuousCorner(path, r.bottomRight(), QPointF(0, -1), QPointF(-1, 0), bottomRight, room);
    continuousCorner(path, r.bottomLeft(), QPointF(1, 0), QPointF(0, -1), bottomLeft, room);
    continuousCorner(path, r.topLeft(), QPointF(0, 1), QPointF(1, 0), topLeft, room);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath pillPath(const NemiPillShape& shape, const QRectF& rect)
{
    const auto outline = shape.outline(rect);
    if (!outline) {
        return {};
    }
    if (outline->capsule) {
        QPainterPath path;
        path.addRoundedRect(outline->rect, outline->radius, outline->radius);
        return path;
    }
    const double r = outline->radius;
    return continuousRect(outline->rect, r, r, r, r);
}

QPainterPath bubblePath(const NemiBubbleShape& shape, const QRectF& rect)
{
    const auto outline = shape.outline(rect);
    if (!outline) {
        return {};
    }
    return continuousRect(outline->rect, outline->topLeft, outline->topRight, outline->bottomRight, outline->bottomLeft);
}

QPainterPath starPath(const NemiStar& star, const QRectF& rect)
{
    const NemiStar::Outline outline = star.outline(rect);
    QPainterPath path(outline.start);
    for (const NemiStar::Curve& curve : outline.curves) {
        path.quadTo(curve.control, curve.end);
    }
    path.closeSubpath();
    return path;
}

QPainterPath surfacePath(const NemiSurfaceShape& shape, const QRectF& rect)
{
    if (const auto* bubble = std::get_if<NemiBubbleShape>(&shape)) {
        return bubblePath(*bubble, rect);
    }
    return pillPath(std::get<NemiPillShape>(shape), rect);
}

} // namespace nemi
