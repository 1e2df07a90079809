#pragma once

#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"

#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace nemi {

class SurfaceCache;

// Draws a surface of the design in a pill outline: its shadow, its fills
// bottom to top, the frosted sheen and its edge, as the cache's picture.
void paintSurface(QPainter& painter, const QRectF& rect, const NemiPillShape& shape, const NemiSurfaceRecipe& recipe,
    ColorScheme scheme, SurfaceCache& surfaces);

// Room a view leaves around a surface with that shadow, so nothing of it is
// cut off; a focus ring needs at least focusRingReach.
QMarginsF surfaceOverdraw(const std::optional<NemiElevationSpec>& shadow);
inline constexpr double focusRingReach = 4;

} // namespace nemi
