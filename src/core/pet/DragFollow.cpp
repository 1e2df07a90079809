#include "core/pet/DragFollow.h"

#include "core/pet/Substeps.h"

#include <algorithm>
#include <cmath>

namespace nemi {

Vec2 DragFollow::advance(double dt, bool isHeld, Vec2 feet, bool moved)
{
    if (isHeld && !held) {
        held = true;
        position = feet;
        target = feet;
        lastFeet = feet;
        pointerVelocity = Vec2::zero();
        gap = Vec2::zero();
        sinceSample = 0;
        return feet;
    }
    if (isHeld) {
        follow(dt, feet, moved);
        return position;
    }
    if (held) {
        held = false;
        gap = {position.x - feet.x, position.y - feet.y};
        lastFeet.reset();
        return position;
    }
    if (gap != Vec2::zero()) {
        const double k = std::exp(-(dt > 0 ? dt : 0) / std::max(settings.releaseTau, 1e-6));
        gap = {gap.x * k, gap.y * k};
        if (std::abs(gap.x) < 0.01 && std::abs(gap.y) < 0.01)
            gap = Vec2::zero();
    }
    return {feet.x + gap.x, feet.y + gap.y};
}

void DragFollow::follow(double dt, Vec2 feet, bool moved)
{
    if (!(dt > 0))
        return;
    estimateVelocity(dt, feet, moved);
    const double leadTime = std::min(settings.maxLead, dt) + 1 / std::max(settings.omega, 1e-6);
    const Vec2 lead = Vec2{pointerVelocity.x * leadTime, pointerVelocity.y * leadTime}.clamped(settings.maxLeadDistance);
    const Vec2 goal{feet.x + lead.x, feet.y + lead.y};
    const std::int64_t n = substeps(dt, 1);
    const double k = 1 - std::exp(-settings.omega * dt / static_cast<double>(n));
    for (std::int64_t i = 1; i <= n; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(n);
        const Vec2 along{target.x + (goal.x - target.x) * f, target.y + (goal.y - target.y) * f};
        position = {position.x + (along.x - position.x) * k, position.y + (along.y - position.y) * k};
    }
    target = goal;
}

void DragFollow::estimateVelocity(double dt, Vec2 feet, bool moved)
{
    if (moved && lastFeet && feet != *lastFeet) {
        const double span = dt + sinceSample;
        const Vec2 v{(feet.x - lastFeet->x) / span, (feet.y - lastFeet->y) / span};
        const auto blend = [&](double measured, double current) {
            const double tau = std::abs(measured) >= std::abs(current) ? settings.velocityTau : settings.stopTau;
            return current + (measured - current) * (1 - std::exp(-span / std::max(tau, 1e-6)));
        };
        pointerVelocity = {blend(v.x, pointerVelocity.x), blend(v.y, pointerVelocity.y)};
        lastFeet = feet;
        sinceSample = 0;
        return;
    }
    sinceSample += dt;
    if (sinceSample > settings.stopHold) {
        const double k = std::exp(-dt / std::max(settings.stopTau, 1e-6));
        pointerVelocity = {pointerVelocity.x * k, pointerVelocity.y * k};
    }
}

} // namespace nemi
