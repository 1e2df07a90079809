#pragma once

#include "core/design/ColorScheme.h"
#include "core/design/NemiGradient.h"

#include <QPointF>
#include <QSizeF>

#include <array>
#include <chrono>
#include <optional>

namespace nemi {

// The window background's four soft colour blobs: where each rests, and how
// it drifts with the clock. Their places are a pure function of the time, so
// every window shows them in the same place at the same moment.
namespace NemiBackdrop {

// A blob's resting place: x and y as fractions of the width and height from
// the top-left corner, the radius as a fraction of the shorter side, and the
// phase of its drift in radians.
struct Placement {
    double x = 0;
    double y = 0;
    double radius = 0;
    double phase = 0;
};

const std::array<Placement, 4>& placements();

// One blob as drawn: a radial gradient around the centre, from the stops'
// colours at radius 0 to nothing at the radius.
struct Blob {
    QPointF centre;
    double radius = 0;
    std::array<NemiColorStop, 3> stops;
};

// The blobs on a canvas of that size, bottom first. time: seconds since the
// reference date; none draws them at rest.
std::array<Blob, 4> blobs(QSizeF canvas, std::optional<double> time, ColorScheme scheme);

// The reference date of the drift, 1 January 2001, 00:00:00 UTC, as
// milliseconds since the Unix epoch; and a moment's seconds since it.
inline constexpr long long referenceEpochMilliseconds = 978307200000LL;
double secondsSinceReference(long long millisecondsSinceEpoch);

// The drifting blobs redraw at most this often.
inline constexpr std::chrono::milliseconds redrawInterval{250};

} // namespace NemiBackdrop

} // namespace nemi
