#include "PoseCurve.h"

#include <algorithm>
#include <cmath>

namespace nemi::catgen {

PoseCurve PoseCurve::through(std::vector<PoseKey> keys)
{
    return PoseCurve(std::move(keys), 0);
}

PoseCurve PoseCurve::looping(std::vector<PoseKey> keys, double period)
{
    return PoseCurve(std::move(keys), period);
}

PoseCurve::PoseCurve(std::vector<PoseKey> keys, double period)
    : m_keys(std::move(keys))
    , m_period(period)
{
    if (m_period > 0) {
        // The first key again, one period on, closes the loop.
        m_keys.push_back({m_keys.front().frame + m_period, m_keys.front().pose});
    }
    const std::size_t n = m_keys.size();
    CatPose still;
    for (const auto field : kPoseFields) {
        still.*field = 0;
    }
    m_slopes.assign(n, still);
    for (const auto field : kPoseFields) {
        std::vector<double> secant(n > 1 ? n - 1 : 0);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            secant[i] = (m_keys[i + 1].pose.*field - m_keys[i].pose.*field) / (m_keys[i + 1].frame - m_keys[i].frame);
        }
        for (std::size_t i = 0; i < n; ++i) {
            double before = 0, after = 0;
            if (i > 0 && i + 1 < n) {
                before = secant[i - 1];
                after = secant[i];
            } else if (m_period > 0 && n > 2) {
                // The ends of a loop are one key, between the last and first secants.
                before = secant[n - 2];
                after = secant[0];
            } else {
                continue;
            }
            double slope = 0;
            if (before * after > 0) {
                // Fritsch-Carlson: a weighted harmonic mean keeps the curve monotone.
                slope = 2 / (1 / before + 1 / after);
            }
            m_slopes[i].*field = slope;
        }
    }
}

CatPose PoseCurve::at(double frame) const
{
    if (m_keys.size() == 1) {
        return m_keys.front().pose;
    }
    if (m_period > 0) {
        const double start = m_keys.front().frame;
        frame = start + std::fmod(std::fmod(frame - start, m_period) + m_period, m_period);
    }
    if (frame <= m_keys.front().frame) {
        return m_keys.front().pose;
    }
    if (frame >= m_keys.back().frame) {
        return m_keys.back().pose;
    }
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), frame,
                                       [](double f, const PoseKey& key) { return f < key.frame; });
    const std::size_t i = static_cast<std::size_t>(next - m_keys.begin()) - 1;
    const PoseKey& a = m_keys[i];
    const PoseKey& b = m_keys[i + 1];
    const double h = b.frame - a.frame;
    const double t = (frame - a.frame) / h;
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    CatPose out;
    for (const auto field : kPoseFields) {
        out.*field = h00 * (a.pose.*field) + h10 * h * (m_slopes[i].*field) + h01 * (b.pose.*field)
            + h11 * h * (m_slopes[i + 1].*field);
    }
    return out;
}

} // namespace nemi::catgen
