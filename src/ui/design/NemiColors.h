#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiGradient.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiRGBA.h"

#include <QColor>
#include <QLinearGradient>

namespace nemi {

QColor toQColor(const NemiRGBA& color);
QColor toQColor(NemiPalette colour, ColorScheme scheme, double opacity = 1.0);

// The colour a share t of the way from one colour to another.
QColor mixColors(const QColor& from, const QColor& to, double t);

// A named gradient drawn from start to end.
QLinearGradient linearGradient(NemiGradient gradient, ColorScheme scheme, QPointF start, QPointF end);

} // namespace nemi
