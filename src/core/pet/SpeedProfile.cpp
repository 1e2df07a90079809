#include "core/pet/SpeedProfile.h"

#include <algorithm>
#include <cmath>

namespace nemi {

double SpeedProfile::Stop::distance() const
{
    const double v = speed;
    const double d0 = startDecel;
    const double t1 = rampIn;
    const double s = rampJerk;
    const double h = hold;
    const double p = peak;
    const double j = jerk;
    return v * t1 - d0 * t1 * t1 / 2 - s * t1 * t1 * t1 / 6 + h * (v - d0 * t1 - s * t1 * t1 / 2) - p * h * h / 2
        + p * p * p / (6 * j * j);
}

std::optional<SpeedProfile::Stop> SpeedProfile::stop(double speed, double current, double peak) const
{
    if (!(peak > 0) || speed < 0)
        return std::nullopt;
    const double j = jerk;
    const double rampLoss = peak >= -current ? (peak * peak - current * current) / (2 * j)
                                           : (current * current - peak * peak) / (2 * j);
    double hold = (speed - rampLoss - peak * peak / (2 * j)) / peak;
    if (!(hold >= -1e-12))
        return std::nullopt;
    hold = std::max(hold, 0.0);
    const double startDecel = -current;
    return Stop{speed, startDecel, peak, j, std::abs(peak - startDecel) / j, peak >= startDecel ? j : -j, hold,
        peak / j};
}

std::optional<SpeedProfile::Stop> SpeedProfile::hardestStop(double speed, double current, double cap) const
{
    const double brakingNow = std::max(-current, 0.0);
    if (brakingNow * brakingNow - 1e-9 > 2 * jerk * speed)
        return std::nullopt;
    const double noHoldPeak = std::sqrt((current * current + 2 * jerk * speed) / 2);
    return stop(speed, current, std::min(noHoldPeak, cap));
}

std::optional<SpeedProfile::Plan> SpeedProfile::stopPlan(double speed, double current, double room, double cap) const
{
    const auto hardest = hardestStop(speed, current, cap);
    if (!hardest)
        return std::nullopt;
    if (room <= hardest->distance())
        return Plan{*hardest, hardest->distance() - 1e-9 <= room};
    double lo = 1e-6;
    double hi = hardest->peak;
    for (int i = 0; i < 48; ++i) {
        const double mid = (lo + hi) / 2;
        const auto candidate = stop(speed, current, mid);
        if (candidate && candidate->distance() > room)
            lo = mid;
        else
            hi = mid;
    }
    if (const auto gentlest = stop(speed, current, hi))
        return Plan{*gentlest, true};
    return Plan{*hardest, false};
}

double SpeedProfile::follow(const Stop& plan, double current, double dt) const
{
    double planned;
    if (dt <= plan.rampIn)
        planned = plan.startDecel + plan.rampJerk * dt;
    else if (dt <= plan.rampIn + plan.hold)
        planned = plan.peak;
    else
        planned = std::max(plan.peak - plan.jerk * (dt - plan.rampIn - plan.hold), 0.0);
    const double result = std::max({-planned, current - jerk * dt, -decel});
    return std::min(result, current + jerk * dt);
}

SpeedApproach SpeedApproach::toward(double speed, double accel, double target, double accelLimit,
    double decelLimit, double jerk, double dt)
{
    const double diff = target - speed;
    if (diff == 0 && accel == 0)
        return {speed, 0, dt * speed};
    const double h = jerk * dt / 2;
    double wanted = 0;
    if (diff > 0) {
        const double rem = std::max(diff - accel * dt / 2, 0.0);
        wanted = std::min(std::sqrt(h * h + 2 * jerk * rem) - h, accelLimit);
    } else if (diff < 0) {
        const double rem = std::max(accel * dt / 2 - diff, 0.0);
        wanted = -std::min(std::sqrt(h * h + 2 * jerk * rem) - h, decelLimit);
    }
    const double next = std::min(std::max(wanted, accel - jerk * dt), accel + jerk * dt);
    const double nextSpeed = speed + dt * (accel + next) / 2;
    return {nextSpeed, next, dt * (speed + nextSpeed) / 2};
}

} // namespace nemi
