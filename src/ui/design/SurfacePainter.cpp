#include "ui/design/SurfacePainter.h"

#include "ui/design/NemiColors.h"
#include "ui/design/ShadowCache.h"
#include "ui/design/ShapePaths.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

void paintSurface(QPainter& painter, const QRectF& rect, const NemiPillShape& shape, const NemiSurfaceRecipe& recipe,
    ColorScheme scheme, ShadowCache& shadows)
{
    const auto outline = shape.outline(rect);
    if (!outline) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (recipe.shadow) {
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const ShadowCache::Shadow& shadow =
            shadows.pillShadow(outline->rect.size(), outline->radius, *recipe.shadow, dpr);
        painter.drawImage(outline->rect.topLeft() + shadow.offset, shadow.image);
    }

    const QPainterPath path = pillPath(shape, rect);
    for (const NemiSurfaceFill& fill : recipe.fills) {
        if (fill.kind == NemiSurfaceFill::Kind::gradient) {
            painter.fillPath(path, linearGradient(fill.gradient, scheme, rect.topLeft(), rect.bottomLeft()));
        } else {
            painter.fillPath(path, toQColor(fill.color));
        }
    }

    if (recipe.sheenStop) {
        QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
        sheen.setColorAt(0, QColor(255, 255, 255, 97));
        sheen.setColorAt(std::clamp(*recipe.sheenStop, 0.0, 1.0), QColor(255, 255, 255, 0));
        painter.fillPath(pillPath(shape.inset(1), rect), sheen);
    }

    const NemiSurfaceEdge& edge = recipe.edge;
    QPen pen;
    pen.setWidthF(edge.width);
    if (edge.kind == NemiSurfaceEdge::Kind::rim) {
        const auto rim = frostedRim();
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, toQColor(rim[0]));
        gradient.setColorAt(0.5, toQColor(rim[1]));
        gradient.setColorAt(1, toQColor(rim[2]));
        pen.setBrush(gradient);
    } else {
        pen.setColor(toQColor(edge.color));
    }
    // Along the inside of the outline, as a border is.
    painter.strokePath(pillPath(shape.inset(edge.width / 2), rect), pen);
    painter.restore();
}

QMarginsF surfaceOverdraw(const std::optional<NemiElevationSpec>& shadow)
{
    const QMarginsF ring(focusRingReach, focusRingReach, focusRingReach, focusRingReach);
    if (!shadow) {
        return ring;
    }
    const QMarginsF reach = ShadowCache::reach(*shadow);
    return {std::ceil(std::max(ring.left(), reach.left())), std::ceil(std::max(ring.top(), reach.top())),
        std::ceil(std::max(ring.right(), reach.right())), std::ceil(std::max(ring.bottom(), reach.bottom()))};
}

} // namespace nemi
