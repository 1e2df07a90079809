#include "core/design/NemiBackdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nemi::NemiBackdrop {

namespace {

// How far a blob wanders from its rest, in points; one turn a minute.
constexpr double drift = 24;
constexpr double secondsPerTurn = 60;
// After this long both the sideways (60 s) and the up-and-down (75 s) swings
// are back where they began; folding the time into it keeps the angle small
// and exact however far the clock is from the reference.
constexpr double wholeCycle = 300;

} // namespace

const std::array<Placement, 4>& placements()
{
    static constexpr std::array<Placement, 4> table = {{
        {0.10, 0.08, 0.62, 0.0},
        {0.92, 0.20, 0.55, 1.7},
        {0.80, 0.95, 0.66, 3.4},
        {0.06, 0.88, 0.50, 5.1},
    }};
    return table;
}

std::array<Blob, 4> blobs(QSizeF canvas, std::optional<double> time, ColorScheme scheme)
{
    const std::array<NemiRGBA, 4> colors = blobColors(scheme);
    const double strength = scheme == ColorScheme::dark ? 0.3 : 0.4;
    const double shorter = std::min(canvas.width(), canvas.height());
    std::array<Blob, 4> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Placement& place = placements()[i];
        double dx = 0;
        double dy = 0;
        if (time) {
            const double angle = 2 * std::numbers::pi * std::fmod(*time, wholeCycle) / secondsPerTurn + place.phase;
            dx = drift * std::sin(angle);
            dy = drift * std::cos(0.8 * angle);
        }
        const NemiRGBA c = colors[i];
        out[i] = {QPointF(canvas.width() * place.x + dx, canvas.height() * place.y + dy), shorter * place.radius,
            {{{0, c.withAlpha(c.a * strength)}, {0.45, c.withAlpha(c.a * strength * 0.5)}, {1, c.withAlpha(0)}}}};
    }
    return out;
}

double secondsSinceReference(long long millisecondsSinceEpoch)
{
    return static_cast<double>(millisecondsSinceEpoch - referenceEpochMilliseconds) / 1000.0;
}

} // namespace nemi::NemiBackdrop
