// Wandering: picking a destination along the surface and setting off.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>

namespace nemi {

double PetEngine::dwell()
{
    const WanderSettings& wander = m_config.wander;
    return m_rng.range({wander.minDwell, std::max(wander.minDwell, wander.maxDwell)});
}

void PetEngine::beginWander(const StepContext& step, const Surface& on)
{
    const double now = step.now();
    m_walk.wanderPending = false;
    const WanderSettings& wander = m_config.wander;
    const double half = m_config.catWidth / 2;
    const double lo = on.x0 + half;
    const double hi = on.x1 - half;
    const double margin = std::min(std::max((hi - lo) / 4, 0.0), m_config.edgeAnticipation);
    const double loIn = lo + margin;
    const double hiIn = hi - margin;
    const double x = m_feet.x;
    const Facing heading = m_locoHeading.value_or(m_facing);

    const double u1 = m_rng.unit();
    Facing direction = u1 < wander.reverseChance ? opposite(heading) : heading;
    const double reach = stopReach();
    const double u2 = m_rng.unit();
    const auto room = [&](Facing side) { return side == Facing::right ? hiIn - x : x - loIn; };
    if (room(direction) < wander.minDistance + reach && room(opposite(direction)) > room(direction)) {
        const double u3 = m_rng.unit();
        if (u3 >= wander.edgeChance)
            direction = opposite(direction);
    }
    if (!step.turnsInPlace() && !step.seated())
        direction = m_facing;

    const double maxDistance = std::max(wander.minDistance, wander.maxDistance);
    const double wanted = reach + wander.minDistance + u2 * (maxDistance - wander.minDistance);
    const double available = room(direction);
    double distance = std::min(available, wanted);
    if (available - distance < wander.minDistance / 2) {
        distance = available;
    } else if (distance < available && available <= 1.5 * maxDistance
        && reachesAnotherSurface(on, direction, margin)) {
        // Sometimes go all the way to an end from which the cat can jump on.
        const double u4 = m_rng.unit();
        if (u4 < wander.edgeChance)
            distance = available;
    }
    if (distance >= wander.minRoom + reach) {
        setOff(direction == Facing::right ? x + distance : x - distance, now);
        return;
    }
    enterPersonality(PersonalityState::idle, now, dwell());
}

void PetEngine::setOff(double target, double now)
{
    m_walk.trip = WalkPlan::Trip{target};
    m_walk.wanderPending = false;
    const double x = m_feet.x;
    m_locoHeading = x <= target ? Facing::right : Facing::left;
    const double speed = runsAtRunSpeed() ? m_config.runSpeed : m_config.walkSpeed;
    m_holdUntil = now + m_config.turnMinDuration + 2 * std::abs(target - x) / std::max(speed, 1.0) + 3;
}

void PetEngine::endWander(double now)
{
    enterPersonality(PersonalityState::idle, now, dwell());
    m_phase = m_velocity.x != 0 ? PetPhase::walking : PetPhase::standing;
}

bool PetEngine::reachesAnotherSurface(const Surface& from, Facing heading, double edge) const
{
    if (m_scheduler.capabilities && !m_scheduler.capabilities->canJump)
        return false;
    if (m_perch.is(from.id) || m_perch.cooldownUntil > m_now)
        return false;
    const double half = m_config.catWidth / 2;
    const Vec2 takeOff{heading == Facing::right ? from.x1 - half - edge : from.x0 + half + edge, from.y};
    return JumpSolver::choose(takeOff, from.id, m_world.surfaces, m_config, heading == Facing::right, &m_world.area).has_value();
}

} // namespace nemi
