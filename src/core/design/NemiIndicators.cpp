#include "core/design/NemiIndicators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi::NemiIndicators {

namespace {

double fraction(double value)
{
    return value - std::floor(value);
}

} // namespace

const std::array<PawPart, 5>& pawParts()
{
    static const std::array<PawPart, 5> parts = {{
        {QSizeF(0.54, 0.42), QPointF(0.50, 0.68), 0},
        {QSizeF(0.20, 0.28), QPointF(0.13, 0.46), -24},
        {QSizeF(0.20, 0.28), QPointF(0.36, 0.22), -8},
        {QSizeF(0.20, 0.28), QPointF(0.64, 0.22), 8},
        {QSizeF(0.20, 0.28), QPointF(0.87, 0.46), 24},
    }};
    return parts;
}

double toeOpacity(std::optional<double> time, int toe)
{
    if (!time) {
        return 1.0;
    }
    double p = fraction(*time - 0.16 * toe);
    if (p >= 0.5) {
        p -= 1;
    }
    return 0.3 + 0.7 * std::max(0.0, std::cos(2 * std::numbers::pi * 1.2 * p));
}

double dotLift(std::optional<double> time, int dot, double dotSize)
{
    if (!time) {
        return 0;
    }
    const double p = fraction(*time / 1.2 - 0.14 * dot);
    if (p >= 0.4) {
        return 0;
    }
    return 0.6 * dotSize * std::sin(std::numbers::pi * p / 0.4);
}

} // namespace nemi::NemiIndicators
