// Walking trips, chasing the pointer, coasting, settling and following surfaces that move.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>

namespace nemi {

void PetEngine::locomote(const StepContext& step, const Surface& on, const std::vector<Surface>& surfaces,
    std::optional<Vec2> toward)
{
    const double dt = step.dt;
    const double now = step.now();
    if (!toward && m_walk.wanderPending)
        beginWander(step, on);
    if (!isLocomotion(m_personality)) {
        settle(step, on);
        return;
    }
    Facing heading = m_locoHeading.value_or(m_facing);
    const double x = m_feet.x;
    std::optional<double> arriveAt;
    if (!toward) {
        if (m_walk.trip)
            arriveAt = m_walk.trip->target;
        m_locoHeading = heading;
        if (!runsAtRunSpeed() && m_walk.trip && startsStop(step, *m_walk.trip, heading)) {
            // Hand over to the stop clip, which carries the cat the last stretch.
            endWander(now);
            m_walk.coast = WalkPlan::Coast{heading, now, false};
            settle(step, on);
            return;
        }
    } else {
        if (!m_chase.pointerX || m_velocity.x != 0 || std::abs(toward->x - *m_chase.pointerX) > m_config.chaseRetarget)
            m_chase.pointerX = toward->x;
        const double aim = *m_chase.pointerX;
        m_chase.sinceReversal += dt;
        if (std::abs(aim - x) <= m_config.chaseStandoff + m_config.chaseDeadZone) {
            m_chase.flipTime = 0;
        } else {
            const Facing want = aim > x ? Facing::right : Facing::left;
            if (heading == want) {
                m_chase.flipTime = 0;
            } else {
                // Reluctant to reverse, and more so shortly after a reversal.
                m_chase.flipTime += dt;
                const double dwellTime = m_chase.sinceReversal < m_config.chaseRestlessWindow
                    ? m_config.chaseRestlessDwell
                    : m_config.chaseReversalDwell;
                if (m_chase.flipTime >= dwellTime) {
                    m_chase.flipTime = 0;
                    m_chase.sinceReversal = 0;
                    heading = want;
                }
            }
        }
        arriveAt = heading == Facing::right ? aim - m_config.chaseStandoff : aim + m_config.chaseStandoff;
        if (m_velocity.x == 0 && !m_drive.turn && m_parkedFor < 0.21)
            arriveAt = x;
        m_locoHeading = heading;
    }

    const bool atEnd = drive(step, on,
        {.heading = heading,
            .gait = runsAtRunSpeed() ? GaitKind::run : GaitKind::walk,
            .arriveAt = arriveAt,
            .turns = true,
            .anticipatesEdge = true});

    bool lookForJump = atEnd;
    if (m_walk.trip && m_velocity.x == 0 && !m_drive.turn && !atEnd && std::abs(m_feet.x - m_walk.trip->target) <= 0.75) {
        endWander(now);
        return;
    }
    if (lookForJump) {
        const bool mayJump = (!m_scheduler.capabilities || m_scheduler.capabilities->canJump)
            && !(m_perch.cooldownUntil > now);
        const auto plan = mayJump
            ? JumpSolver::choose(m_feet, on.id, surfaces, m_config, heading == Facing::right, &m_world.area)
            : std::nullopt;
        if (plan) {
            prepareJump(*plan);
            const double u = m_rng.unit();
            m_perch.cooldownUntil = now + m_config.jumpCooldownMin
                + u * (std::max(m_config.jumpCooldownMin, m_config.jumpCooldownMax) - m_config.jumpCooldownMin);
            return;
        }
        if (!toward) {
            if (m_walk.trip || !(step.turnsInPlace() || step.seated())) {
                endWander(now);
                return;
            }
            m_locoHeading = opposite(heading);
        }
    }

    if (m_velocity.x != 0 || atEnd || m_drive.turn) {
        m_parkedFor = 0;
        m_phase = PetPhase::walking;
    } else {
        m_parkedFor += dt;
        m_phase = m_parkedFor < 0.1 ? PetPhase::walking : PetPhase::standing;
    }
}

void PetEngine::settle(const StepContext& step, const Surface& on)
{
    const double half = m_config.catWidth / 2;
    const double lo = on.x0 + half;
    const double hi = on.x1 - half;
    const double x = m_feet.x;
    if ((x < lo - 0.5 || x > hi + 0.5) && lo <= hi) {
        // Walk back onto the usable part of the surface.
        const double target = x < lo ? lo : hi;
        drive(step, on,
            {.heading = target > x ? Facing::right : Facing::left,
                .gait = GaitKind::walk,
                .arriveAt = target,
                .turns = true});
        m_phase = PetPhase::walking;
        return;
    }
    if (carryOn(step, on)) {
        m_velocity.y = 0;
        return;
    }
    if (m_velocity.x != 0)
        drive(step, on, {.heading = m_velocity.x > 0 ? Facing::right : Facing::left, .anticipatesEdge = true});
    m_velocity.y = 0;
    m_phase = m_velocity.x != 0 ? PetPhase::walking : PetPhase::standing;
}

bool PetEngine::carryOn(const StepContext& step, const Surface& on)
{
    if (!m_walk.coast)
        return false;
    const double carry = step.readiness().carry;
    const double since = m_now - m_walk.coast->since;
    bool atEnd = false;
    if (carry > 0 || m_walk.coast->carrying) {
        if (!(carry > 0 && since <= 12 && m_velocity.x != 0)) {
            endCoast();
            return false;
        }
        m_walk.coast->carrying = true;
        atEnd = drive(step, on,
            {.heading = m_walk.coast->heading, .gait = GaitKind::walk, .anticipatesEdge = true, .cap = carry});
    } else {
        if (!(since <= std::max(m_config.footfallWait + 0.5, 1.5))) {
            endCoast();
            return false;
        }
        atEnd = drive(step, on, {.heading = m_walk.coast->heading, .gait = GaitKind::walk, .anticipatesEdge = true});
    }
    if (atEnd)
        endCoast();
    m_phase = PetPhase::walking;
    return true;
}

void PetEngine::endCoast()
{
    if (!m_walk.coast)
        return;
    m_walk.coast.reset();
    m_holdUntil = std::max(m_holdUntil, m_now + dwell());
}

bool PetEngine::startsStop(const StepContext& step, const WalkPlan::Trip& trip, Facing heading) const
{
    if (!(m_config.stopCarry > 0) || m_velocity.x == 0 || m_drive.turn || !step.readiness().ready)
        return false;
    const double left = (heading == Facing::right ? 1 : -1) * (trip.target - m_feet.x);
    return left <= stopReach();
}

double PetEngine::stopReach() const
{
    if (!(m_config.stopCarry > 0))
        return 0;
    return m_config.stopCarry + m_config.walkSpeed * (m_config.footfallWait / 2 + 0.16);
}

void PetEngine::followHeight(const Surface& surface, double dt)
{
    const bool isPerch = m_perch.is(surface.id);
    double y = surface.y;
    if (const ScreenDesc* screen = isPerch ? m_perch.screen(m_world.screens) : nullptr)
        y = std::max(y, m_perch.lowest.value_or(screen->visibleFrame.y));
    const double d = y - m_feet.y;
    if (std::abs(d) <= 0.02) {
        m_feet.y = y;
        m_followVelocity = 0;
    } else if (std::abs(d) <= m_config.surfaceFollowRange && dt > 0 && m_config.surfaceFollowTime > 0) {
        // A critically damped spring, so the cat rides a moving floor without bouncing.
        const double omega = 1 / m_config.surfaceFollowTime;
        const double e = std::exp(-omega * dt);
        const double k = m_followVelocity - omega * d;
        double displacement = d + e * (dt * k - d);
        double velocity = e * (m_followVelocity - omega * dt * k);
        const double limit = dt * m_config.surfaceFollowSpeed;
        if (std::abs(displacement) > limit) {
            displacement = std::copysign(limit, displacement);
            velocity = std::min(std::max(velocity, -m_config.surfaceFollowSpeed), m_config.surfaceFollowSpeed);
        }
        m_feet.y += displacement;
        m_followVelocity = velocity;
        if (std::abs(y - m_feet.y) < 0.02 && std::abs(m_followVelocity) < 1) {
            m_feet.y = y;
            m_followVelocity = 0;
        }
    } else {
        if (std::abs(d) > 0.5)
            m_pendingDiscontinuity = true;
        m_feet.y = y;
        m_followVelocity = 0;
    }
    if (isPerch)
        m_perch.surface->y = m_feet.y;
}

std::optional<Surface> PetEngine::adoptableFloor(const std::vector<Surface>& surfaces) const
{
    if (!m_surfaceId || !m_surfaceId->startsWith(QLatin1String("floor-")))
        return std::nullopt;
    const Surface* best = nullptr;
    for (const Surface& s : surfaces) {
        if (s.windowId || !s.isFloor() || !s.containsX(m_feet.x)
            || !(std::abs(s.y - m_feet.y) <= m_config.surfaceFollowRange))
            continue;
        if (!best || std::abs(s.y - m_feet.y) < std::abs(best->y - m_feet.y))
            best = &s;
    }
    return best ? std::optional<Surface>(*best) : std::nullopt;
}

} // namespace nemi
