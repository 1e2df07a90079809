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

// A named gradient drawn from start to end.
QLinearGradient linearGradient(NemiGradient gradient, ColorScheme scheme, QPointF start, QPointF end);

} // namespace nemi
