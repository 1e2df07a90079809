#pragma once

#include "core/design/NemiPalette.h"

#include <QPointF>

#include <array>
#include <vector>

namespace nemi {

// The burst of seven four-pointed stars that celebrates a finished step.
namespace NemiSparkleBurst {

struct Spark {
    // Degrees from the positive x axis towards the positive y axis (y down).
    double angle = 0;
    // Points travelled from the centre.
    double distance = 0;
    // The star's side at scale 1.
    double size = 0;
    NemiPalette color = NemiPalette::sunshine;
    // Seconds after the burst's start.
    double delay = 0;
};

const std::array<Spark, 7>& sparks();

// One star of one frame, placed relative to the view's centre.
struct Star {
    int index = 0;
    QPointF offset;
    double side = 0;
    double opacity = 0;
    NemiPalette color = NemiPalette::sunshine;
};

// The stars drawn elapsed seconds after the burst's start, in table order.
std::vector<Star> frame(double elapsed);

// The burst has ended by then, whatever the delays.
inline constexpr double cleanupSeconds = 1.5;
// A clean-up that finds less time since the last restart leaves it running.
inline constexpr double minimumRunSeconds = 1.2;

} // namespace NemiSparkleBurst

} // namespace nemi
