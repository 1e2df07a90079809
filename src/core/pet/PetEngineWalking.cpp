// Walking trips, chasing the pointer, coasting, settling and following surfaces that move.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>

namespace nemi {

void PetEngine::locomote(double dt, const Surface& on, const std::vector<Surface>& surfaces,
    std::optional<Vec2> toward, double now)
{
    if (!toward && m_wanderPending)
        beginWander(on, now);
    if (!isLocomotion(m_personality)) {
        settle(dt, on);
        return;
    }
    Facing heading = m_locoHeading.value_or(m_facing);
    const double x = m_feet.x;
    std::optional<double> arriveAt;
    if (!toward) {
        if (m_trip)
            arriveAt = m_trip->target;
        m_locoHeading = heading;
        if (!runsAtRunSpeed() && m_trip && startsStop(*m_trip, heading)) {
            // Hand over to the stop clip, which carries the cat the last stretch.
            endWander(now);
            m_coast = Coast{heading, now, false};
            settle(dt, on);
            return;
        }
    } else {
        if (!m_chasePointerX || m_velocity.x != 0 || std::abs(toward->x - *m_chasePointerX) > m_config.chaseRetarget)
            m_chasePointerX = toward->x;
        const double aim = *m_chasePointerX;
        m_chaseSinceReversal += dt;
        if (std::abs(aim - x) <= m_config.chaseStandoff + m_config.chaseDeadZone) {
            m_chaseFlipTime = 0;
        } else {
            const Facing want = aim > x ? Facing::right : Facing::left;
            if (heading == want) {
                m_chaseFlipTime = 0;
            } else {
                // Reluctant to reverse, and more so shortly after a reversal.
                m_chaseFlipTime += dt;
                const double dwellTime = m_chaseSinceReversal < m_config.chaseRestlessWindow
                    ? m_config.chaseRestlessDwell
                    : m_config.chaseReversalDwell;
                if (m_chaseFlipTime >= dwellTime) {
                    m_chaseFlipTime = 0;
                    m_chaseSinceReversal = 0;
                    heading = want;
                }
            }
        }
        arriveAt = heading == Facing::right ? aim - m_config.chaseStandoff : aim + m_config.chaseStandoff;
        if (m_velocity.x == 0 && !m_turn && m_parkedFor < 0.21)
            arriveAt = x;
        m_locoHeading = heading;
    }

    const bool atEnd = drive(dt, on, heading, runsAtRunSpeed() ? GaitKind::run : GaitKind::walk, arriveAt, true,
        true, std::nullopt);

    bool lookForJump = atEnd;
    if (m_trip && m_velocity.x == 0 && !m_turn && !atEnd && std::abs(m_feet.x - m_trip->target) <= 0.75) {
        endWander(now);
        return;
    }
    if (lookForJump) {
        const bool mayJump = (!m_scheduler.capabilities || m_scheduler.capabilities->canJump)
            && !(m_perchCooldownUntil > now);
        const auto plan = mayJump
            ? JumpSolver::choose(m_feet, on.id, surfaces, m_config, heading == Facing::right, &m_area)
            : std::nullopt;
        if (plan) {
            prepareJump(*plan);
            const double u = m_rng.unit();
            m_perchCooldownUntil = now + m_config.jumpCooldownMin
                + u * (std::max(m_config.jumpCooldownMin, m_config.jumpCooldownMax) - m_config.jumpCooldownMin);
            return;
        }
        if (!toward) {
            if (m_trip || !(m_turnsInPlace || m_seated)) {
                endWander(now);
                return;
            }
            m_locoHeading = opposite(heading);
        }
    }

    if (m_velocity.x != 0 || atEnd || m_turn) {
        m_parkedFor = 0;
        m_phase = PetPhase::walking;
    } else {
        m_parkedFor += dt;
        m_phase = m_parkedFor < 0.1 ? PetPhase::walking : PetPhase::standing;
    }
}

void PetEngine::settle(double dt, const Surface& on)
{
    const double half = m_config.catWidth / 2;
    const double lo = on.x0 + half;
    const double hi = on.x1 - half;
    const double x = m_feet.x;
    if ((x < lo - 0.5 || x > hi + 0.5) && lo <= hi) {
        // Walk back onto the usable part of the surface.
        const double target = x < lo ? lo : hi;
        drive(dt, on, target > x ? Facing::right : Facing::left, GaitKind::walk, target, true, false, std::nullopt);
        m_phase = PetPhase::walking;
        return;
    }
    if (carryOn(dt, on)) {
        m_velocity.y = 0;
        return;
    }
    if (m_velocity.x != 0)
        drive(dt, on, m_velocity.x > 0 ? Facing::right : Facing::left, std::nullopt, std::nullopt, false, true,
            std::nullopt);
    m_velocity.y = 0;
    m_phase = m_velocity.x != 0 ? PetPhase::walking : PetPhase::standing;
}

bool PetEngine::carryOn(double dt, const Surface& on)
{
    if (!m_coast)
        return false;
    const double carry = m_readiness.carry;
    const double since = m_now - m_coast->since;
    bool atEnd = false;
    if (carry > 0 || m_coast->carrying) {
        if (!(carry > 0 && since <= 12 && m_velocity.x != 0)) {
            endCoast();
            return false;
        }
        m_coast->carrying = true;
        atEnd = drive(dt, on, m_coast->heading, GaitKind::walk, std::nullopt, false, true, carry);
    } else {
        if (!(since <= std::max(m_config.footfallWait + 0.5, 1.5))) {
            endCoast();
            return false;
        }
        atEnd = drive(dt, on, m_coast->heading, GaitKind::walk, std::nullopt, false, true, std::nullopt);
    }
    if (atEnd)
        endCoast();
    m_phase = PetPhase::walking;
    return true;
}

void PetEngine::endCoast()
{
    if (!m_coast)
        return;
    m_coast.reset();
    m_holdUntil = std::max(m_holdUntil, m_now + dwell());
}

void PetEngine::dropWalkPlan()
{
    m_trip.reset();
    m_wanderPending = false;
    m_coast.reset();
}

bool PetEngine::startsStop(const Trip& trip, Facing heading) const
{
    if (!(m_config.stopCarry > 0) || m_velocity.x == 0 || m_turn || !m_readiness.ready)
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

void PetEngine::followHeight(const Surface& surface)
{
    const bool isPerch = m_perch && surface.id == m_perch->id;
    double y = surface.y;
    if (const ScreenDesc* screen = isPerch ? perchScreen() : nullptr)
        y = std::max(y, m_perchLowest.value_or(screen->visibleFrame.y));
    const double d = y - m_feet.y;
    const double dt = m_stepDt;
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
        m_perch->y = m_feet.y;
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
