#pragma once

#include "core/design/NemiShapes.h"

#include <QPainterPath>

namespace nemi {

// The design's outlines as paths to fill and stroke; empty where the shape
// leaves no area.
QPainterPath pillPath(const NemiPillShape& shape, const QRectF& rect);
QPainterPath bubblePath(const NemiBubbleShape& shape, const QRectF& rect);
QPainterPath starPath(const NemiStar& star, const QRectF& rect);
QPainterPath surfacePath(const NemiSurfaceShape& shape, const QRectF& rect);

} // namespace nemi
