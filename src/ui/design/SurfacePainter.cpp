#include "ui/design/SurfacePainter.h"

#include "ui/design/SurfaceCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

void paintSurface(QPainter& painter, const QRectF& rect, const NemiPillShape& shape, const NemiSurfaceRecipe& recipe,
    ColorScheme scheme, SurfaceCache& surfaces)
{
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const SurfaceCache::Picture& picture = surfaces.surface(rect.size(), shape, recipe, scheme, dpr);
    painter.drawImage(rect.topLeft() + picture.offset, picture.image);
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
