#pragma once

#include "core/geometry/Interval.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace nemi {

// A horizontal edge the cat's feet can rest on: a window top ("<window>-<n>"),
// the floor of a row of screens ("floor-1+2") or a perch of the engine's own
// ("perch-...").
struct Surface {
    QString id;
    std::optional<std::int64_t> windowId;
    double y = 0;
    double x0 = 0;
    double x1 = 0;

    Interval interval() const { return Interval(x0, x1); }
    // As stored: a surface with x1 < x0 has a negative width and contains no x.
    double width() const { return x1 - x0; }
    bool containsX(double x) const { return x0 <= x && x <= x1; }
    bool isFloor() const { return id.startsWith(QLatin1String("floor-")); }

    bool operator==(const Surface&) const = default;
};

} // namespace nemi
