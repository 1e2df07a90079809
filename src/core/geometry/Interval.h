#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace nemi {

// A horizontal span whose ends are always ordered (x0 <= x1).
class Interval {
public:
    Interval(double a, double b) : m_x0(std::min(a, b)), m_x1(std::max(a, b)) {}

    double x0() const { return m_x0; }
    double x1() const { return m_x1; }
    double width() const { return m_x1 - m_x0; }

    // Spans that only touch have no intersection.
    std::optional<Interval> intersection(const Interval& other) const
    {
        const double lo = std::max(m_x0, other.m_x0);
        const double hi = std::min(m_x1, other.m_x1);
        if (lo < hi)
            return Interval(lo, hi);
        return std::nullopt;
    }

    // What is left of this span once `other` is cut out, left to right.
    std::vector<Interval> subtracting(const Interval& other) const
    {
        const double lo = std::max(m_x0, other.m_x0);
        const double hi = std::min(m_x1, other.m_x1);
        if (lo >= hi)
            return {*this};
        std::vector<Interval> pieces;
        if (m_x0 < lo)
            pieces.emplace_back(m_x0, lo);
        if (hi < m_x1)
            pieces.emplace_back(hi, m_x1);
        return pieces;
    }

    bool operator==(const Interval&) const = default;

private:
    double m_x0;
    double m_x1;
};

} // namespace nemi
