#pragma once

#include "core/design/NemiExpression.h"
#include "core/design/NemiMarkArt.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

#include <span>

class QPainter;

namespace nemi {

// Draws the mark's layers with QPainter: the art frame centred in the canvas
// and filling its shorter side; each layer one fill and at most one stroke.
namespace NemiMarkRenderer {

QPainterPath painterPath(const NemiPathData& path);

// Draws into a canvas of the size at the painter's origin; the painter is
// left as it was.
void draw(std::span<const NemiMarkLayer> layers, QPainter& painter, QSizeF size);
// The same for a face, with its paths made once per process.
void draw(NemiExpression expression, QPainter& painter, QSizeF size);

// A new picture of the face, side × side points at the device pixel ratio,
// transparent around the mark.
QImage render(NemiExpression expression, double side, double devicePixelRatio);

} // namespace NemiMarkRenderer

} // namespace nemi
