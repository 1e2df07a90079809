#include "core/pet/WalkArea.h"

#include <algorithm>
#include <cmath>

namespace nemi {

WalkArea::WalkArea(const std::vector<ScreenDesc>& screens, double halfWidth)
    : m_ceiling(-headroom)
    , m_halfWidth(halfWidth)
{
    std::vector<Interval> ranges;
    ranges.reserve(screens.size());
    for (const ScreenDesc& screen : screens)
        ranges.emplace_back(screen.visibleFrame.x, screen.visibleFrame.x + screen.visibleFrame.w);
    std::sort(ranges.begin(), ranges.end(), [](const Interval& a, const Interval& b) { return a.x0() < b.x0(); });
    for (const Interval& range : ranges) {
        if (!m_spans.empty() && range.x0() <= m_spans.back().x1() + 0.5)
            m_spans.back() = Interval(m_spans.back().x0(), std::max(m_spans.back().x1(), range.x1()));
        else
            m_spans.push_back(range);
    }
    if (!screens.empty()) {
        double top = screens.front().frame.y + screens.front().frame.h;
        for (const ScreenDesc& screen : screens)
            top = std::max(top, screen.frame.y + screen.frame.h);
        m_ceiling = top - headroom;
    }
}

WalkArea::Allowed WalkArea::allowed(const Interval& span, double left, double right) const
{
    const double low = span.x0() + std::max(m_halfWidth, left);
    const double high = span.x1() - std::max(m_halfWidth, right);
    if (low <= high)
        return {low, high};
    const double mid = (span.x0() + span.x1()) / 2;
    return {mid, mid};
}

double WalkArea::clampX(double x) const
{
    return clampX(x, m_halfWidth, m_halfWidth);
}

double WalkArea::clampX(double x, double left, double right) const
{
    double best = x;
    double bestDistance = 0;
    bool found = false;
    for (const Interval& span : m_spans) {
        const Allowed range = allowed(span, left, right);
        const double clamped = std::min(std::max(x, range.low), range.high);
        const double distance = std::abs(clamped - x);
        if (!found || distance < bestDistance) {
            best = clamped;
            bestDistance = distance;
            found = true;
        }
    }
    return best;
}

bool WalkArea::contains(double x, double tolerance) const
{
    return std::any_of(m_spans.begin(), m_spans.end(), [&](const Interval& span) {
        const Allowed range = allowed(span, m_halfWidth, m_halfWidth);
        return range.low - tolerance <= x && x <= range.high + tolerance;
    });
}

} // namespace nemi
