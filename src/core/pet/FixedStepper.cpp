#include "core/pet/FixedStepper.h"

#include "core/Numeric.h"

#include <algorithm>
#include <cmath>

namespace nemi {

std::int64_t FixedStepper::maxSubsteps() const
{
    if (!(m_step > 0))
        return 0;
    return std::max<std::int64_t>(truncatedInt64(std::floor(m_maxAccumulated / m_step + 1e-9)).value_or(0), 0);
}

StepPlan FixedStepper::advance(double realDt)
{
    if (!(m_step > 0))
        return {0, 1, false};
    const double dt = std::isfinite(realDt) && realDt > 0 ? realDt : 0;
    const std::int64_t m = maxSubsteps();
    // The 1e-9 lets a sum a hair below a whole number of steps count as that number.
    const double n = std::floor((m_carry + dt) / m_step + 1e-9);
    if (!(n <= static_cast<double>(m))) {
        m_carry = 0;
        return {m, 1, true};
    }
    m_carry = std::max((m_carry + dt) - n * m_step, 0.0);
    return {truncatedInt64(n).value_or(0), std::min(m_carry / m_step, 1.0), false};
}

PetSnapshot FixedStepper::interpolate(const PetSnapshot& prev, PetSnapshot cur, double alpha)
{
    const double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const bool blendable = a < 1 && !cur.discontinuity && prev.phase != PetPhase::dragged
        && cur.phase != PetPhase::dragged && prev.phase == cur.phase && prev.surfaceId == cur.surfaceId
        && prev.facing == cur.facing;
    if (!blendable)
        return cur;
    const double jump = std::max(std::abs(cur.feet.x - prev.feet.x), std::abs(cur.feet.y - prev.feet.y));
    if (!(jump <= maxContinuousDistance))
        return cur;
    cur.feet = {prev.feet.x + (cur.feet.x - prev.feet.x) * a, prev.feet.y + (cur.feet.y - prev.feet.y) * a};
    cur.velocity = {prev.velocity.x + (cur.velocity.x - prev.velocity.x) * a,
        prev.velocity.y + (cur.velocity.y - prev.velocity.y) * a};
    cur.hopOffset = prev.hopOffset + a * (cur.hopOffset - prev.hopOffset);
    cur.dragTilt = prev.dragTilt + a * (cur.dragTilt - prev.dragTilt);
    return cur;
}

} // namespace nemi
