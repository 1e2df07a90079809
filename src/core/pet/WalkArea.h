#pragma once

#include "core/geometry/Interval.h"
#include "core/geometry/ScreenDesc.h"

#include <vector>

namespace nemi {

// The horizontal room the cat has on the current screens: the screens' visible
// ranges merged, with the cat's centre kept half its width inside their ends.
class WalkArea {
public:
    // How far below the top of the screens the feet stay.
    static constexpr double headroom = 8;

    WalkArea() : WalkArea({}, 0) {}
    WalkArea(const std::vector<ScreenDesc>& screens, double halfWidth);

    const std::vector<Interval>& spans() const { return m_spans; }
    double ceiling() const { return m_ceiling; }
    double halfWidth() const { return m_halfWidth; }

    // The nearest allowed x; an earlier span wins ties.
    double clampX(double x) const;
    // The same for a cat that reaches further than half its width to a side:
    // all of it stays within a span.
    double clampX(double x, double left, double right) const;
    bool contains(double x, double tolerance) const;

    bool operator==(const WalkArea&) const = default;

private:
    struct Allowed {
        double low;
        double high;
    };
    Allowed allowed(const Interval& span, double left, double right) const;

    std::vector<Interval> m_spans;
    double m_ceiling;
    double m_halfWidth;
};

} // namespace nemi
