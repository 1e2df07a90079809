#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>

namespace nemi {

// The paw spinner and the typing dots are pure functions of one clock, so
// every indicator on screen moves in step. Times are seconds; no time means
// the still drawing of reduced motion.
namespace NemiIndicators {

// One part of the paw, in fractions of its square, y down.
struct PawPart {
    QSizeF size;
    QPointF centre;
    // Degrees, clockwise on screen.
    double rotation = 0;
};

// The palm pad, then the four toes from left to right.
const std::array<PawPart, 5>& pawParts();

// Toe 0 to 3: lights up once a second, left to right.
double toeOpacity(std::optional<double> time, int toe);

// Dot 0 to 2 of the typing dots: how far above its resting line it is.
double dotLift(std::optional<double> time, int dot, double dotSize);

// Indicators redraw at most this often.
inline constexpr int framesPerSecond = 30;

} // namespace NemiIndicators

} // namespace nemi
