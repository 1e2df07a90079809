#include "ui/design/SurfacePainter.h"

#include "ui/design/NemiColors.h"
#include "ui/design/SurfaceCache.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nemi {

void paintSurface(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape, const NemiSurfaceRecipe& recipe,
    ColorScheme scheme, SurfaceCache& surfaces)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    surfaces.paint(painter, rect, shape, recipe, scheme);
}

void paintFocusRing(QPainter& painter, const QPainterPath& outline, ColorScheme scheme)
{
    QPen ring(toQColor(NemiPalette::focusRing, scheme), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    ring.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

void paintFaded(QPainter& painter, const QRect& bounds, double opacity, const std::function<void(QPainter&)>& draw)
{
    if (opacity >= 1) {
        draw(painter);
        return;
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer((QSizeF(bounds.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter inner(&layer);
        inner.translate(-bounds.topLeft());
        draw(inner);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(bounds.topLeft(), layer);
    painter.restore();
}

QMarginsF surfaceOverdraw(const std::optional<NemiElevationSpec>& shadow)
{
    const QMarginsF ring(focusRingReach, focusRingReach, focusRingReach, focusRingReach);
    if (!shadow) {
        return ring;
    }
    const QMarginsF reach = SurfaceCache::reach(*shadow);
    return {std::ceil(std::max(ring.left(), reach.left())), std::ceil(std::max(ring.top(), reach.top())),
        std::ceil(std::max(ring.right(), reach.right())), std::ceil(std::max(ring.bottom(), reach.bottom()))};
}

} // namespace nemi
