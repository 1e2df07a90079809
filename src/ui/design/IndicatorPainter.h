#pragma once

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace nemi {

// The paw, centred in the square of the canvas's shorter side; no time draws
// every toe lit.
void paintPaw(QPainter& painter, const QRectF& canvas, const QColor& color, std::optional<double> time);

} // namespace nemi
