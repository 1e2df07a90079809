#pragma once

#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"

#include <QMarginsF>
#include <QRectF>

#include <functional>

class QPainter;
class QPainterPath;

namespace nemi {

class SurfaceCache;

// Draws a surface of the design in its outline: its shadow, its fills bottom
// to top, the frosted sheen and its edge, from the cache.
void paintSurface(QPainter& painter, const QRectF& rect, const NemiSurfaceShape& shape, const NemiSurfaceRecipe& recipe,
    ColorScheme scheme, SurfaceCache& surfaces);

// The keyboard focus ring: a 3-point stroke in the focus colour along the
// outline (which the caller grows to where the ring goes).
void paintFocusRing(QPainter& painter, const QPainterPath& outline, ColorScheme scheme);

// Draws a whole control at an opacity as one picture (within bounds), so
// that its shadow and fill do not show through each other as they would if
// each were faded alone. At full opacity it simply draws.
void paintFaded(QPainter& painter, const QRect& bounds, double opacity, const std::function<void(QPainter&)>& draw);

// Room a view leaves around a surface with that shadow, so nothing of it is
// cut off; a focus ring needs at least focusRingReach.
QMarginsF surfaceOverdraw(const std::optional<NemiElevationSpec>& shadow);
inline constexpr double focusRingReach = 4;

} // namespace nemi
