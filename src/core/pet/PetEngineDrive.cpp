// Driving the cat along its surface: jerk-limited speeds, planned stops and turns in place.
#include "core/pet/PetEngine.h"

#include "core/pet/SpeedProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nemi {

bool PetEngine::stopHeldBack() const
{
    return m_loco.state == LocomotionState::stop && m_loco.elapsed < m_config.stopMinDuration - 1e-9;
}

bool PetEngine::drive(const StepContext& step, const Surface& on, const Drive& request)
{
    const double dt = step.dt;
    const Facing heading = request.heading;
    const std::optional<GaitKind>& gait = request.gait;
    const std::optional<double>& arriveAt = request.arriveAt;
    const bool turns = request.turns;
    const double half = m_config.catWidth / 2;
    const double lo = on.x0 + half;
    const double hi = on.x1 - half;
    const double margin = request.anticipatesEdge ? std::min(m_config.edgeAnticipation, std::max((hi - lo) / 4, 0.0)) : 0;
    const double loIn = lo + margin;
    const double hiIn = hi - margin;
    const double dir = heading == Facing::right ? 1 : -1;
    const double v = m_velocity.x;
    const double x = m_feet.x;

    if (v != m_drive.speed) {
        m_drive.accel = 0;
        m_drive.braking = false;
    }
    if (turns && m_facing != heading && !m_drive.turn && !step.turnsInPlace() && v == 0 && step.seated())
        m_facing = heading;
    const bool turning = m_config.turnMinDuration > 0 && (m_drive.turn || (turns && m_facing != heading));
    if (turning)
        m_drive.pendingHeading = m_drive.turn ? m_drive.turn->target : heading;

    const double moveDir = v != 0 ? (v > 0 ? 1 : -1) : dir;
    const double speed = std::abs(v);
    const double a = moveDir * m_drive.accel;
    double newX = x;
    double newSpeed = speed;
    double newAccel = a;
    const auto endAtRest = [&](double at) {
        newX = at;
        newSpeed = 0;
        newAccel = 0;
        m_drive.braking = false;
        m_drive.restIn.reset();
    };

    if (dt > 0) {
        if (gait && *gait != m_drive.gait) {
            if (*gait == GaitKind::run) {
                m_drive.gait = GaitKind::run;
            } else if (speed <= m_config.walkSpeed + 0.5 && !m_drive.braking) {
                // Drop to a walk only while the walk's braking can still stop in time.
                double room = moveDir > 0 ? hiIn - x : x - loIn;
                if (arriveAt) {
                    const double ahead = moveDir * (*arriveAt - x);
                    if (ahead > 0 && ahead < room)
                        room = ahead;
                }
                const GaitProfile walk = m_config.profile(GaitKind::walk);
                const auto stop = SpeedProfile::of(walk).hardestStop(speed, a, 0.85 * walk.decel);
                if (stop ? stop->distance() <= room - 3 : room - 3 >= 0)
                    m_drive.gait = GaitKind::walk;
            }
        }
        const GaitProfile driving = m_config.profile(m_drive.gait);
        const double D = std::max(driving.decel, 1e-6);
        const double J = std::min(std::max(driving.jerk, 1e-6), 1e9);
        const double A = std::max(m_config.profile(gait.value_or(m_drive.gait)).accel, 1e-6);
        const SpeedProfile profile{A, D, J};
        const auto restTime = [&](double fromSpeed, double fromAccel) {
            const auto stop = profile.hardestStop(fromSpeed, fromAccel, D);
            return stop ? stop->totalTime() : 0.0;
        };

        if (dir * v < 0 || (turning && v != 0)) {
            // Against the heading, or about to turn: brake to a stand first.
            const SpeedApproach braked = SpeedApproach::toward(speed, a, 0, A, D, J, dt);
            if (braked.speed <= 0) {
                endAtRest(x + moveDir * dt * speed / 2);
            } else {
                newX = x + moveDir * dt * (speed + braked.speed) / 2;
                newSpeed = braked.speed;
                newAccel = braked.accel;
                m_drive.braking = false;
                m_drive.restIn = restTime(newSpeed, newAccel);
            }
        } else if (turning) {
            m_drive.braking = false;
            beginTurn(heading);
            endAtRest(x);
        } else {
            if (turns)
                m_facing = heading;
            const double limit = dir > 0 ? hiIn : loIn;
            const double goal = arriveAt && dir * (*arriveAt - limit) < 0 ? *arriveAt : limit;
            double target = 0;
            if (gait) {
                target = allowedCruise(step, *gait == GaitKind::run ? m_config.runSpeed : m_config.walkSpeed);
                if (request.cap)
                    target = std::min(target, *request.cap);
            }
            m_drive.target = target;
            const SpeedApproach cruise = SpeedApproach::toward(speed, a, target, A, D, J, dt);
            if ((speed - target) * (cruise.speed - target) <= 0) {
                newSpeed = target;
                newAccel = 0;
            } else {
                newSpeed = std::max(cruise.speed, 0.0);
                newAccel = cruise.accel;
            }
            const double room = dir * (goal - x);
            double dist = dt * (speed + newSpeed) / 2;

            const bool forced = !gait && arriveAt && room > 0;
            if ((gait && target > 0) || forced) {
                const auto stop = profile.hardestStop(newSpeed, newAccel, 0.85 * D);
                const double stopDist = stop ? stop->distance() : 0;
                m_drive.braking = forced || (room - dist - (m_drive.braking ? 3 : 0)) < stopDist;
            } else {
                m_drive.braking = false;
                if (newSpeed > 0)
                    m_drive.restIn = restTime(newSpeed, newAccel);
            }

            bool settled = false;
            if (target > 0 && v == 0 && newSpeed == 0 && newAccel == 0 && room > 0 && room < 0.004) {
                endAtRest(goal);
                settled = true;
            } else if (m_drive.braking) {
                const auto plan = profile.stopPlan(speed, a, room, D);
                if (!plan) {
                    const SpeedApproach braked = SpeedApproach::toward(speed, a, 0, A, D, J, dt);
                    if (braked.speed <= 0) {
                        endAtRest(x + moveDir * dt * speed / 2);
                        settled = true;
                    } else {
                        newSpeed = braked.speed;
                        newAccel = braked.accel;
                        dist = dt * (speed + newSpeed) / 2;
                        m_drive.restIn = restTime(newSpeed, newAccel);
                    }
                } else if (plan->stop.totalTime() > dt) {
                    const double next = profile.follow(plan->stop, a, dt);
                    newSpeed = std::max(speed + dt * (a + next) / 2, 0.0);
                    newAccel = next;
                    dist = dt * (speed + newSpeed) / 2;
                    m_drive.restIn = plan->stop.totalTime() - dt;
                } else {
                    endAtRest(plan->exact ? goal : x + moveDir * plan->stop.distance());
                    settled = true;
                }
            }
            if (!settled) {
                if (newSpeed > 0)
                    newX = x + moveDir * dist;
                else
                    endAtRest(x + moveDir * dist);
            }
        }
    }

    // The range never pulls a cat that is already outside it back in, but it
    // cannot move further out.
    const double clamped = std::min(std::max(newX, std::min(x, lo)), std::max(x, hi));
    if (clamped == newX) {
        m_feet.x = newX;
        m_velocity = {moveDir * newSpeed, 0};
        m_drive.speed = m_velocity.x;
        m_drive.accel = moveDir * newAccel;
        if (m_drive.braking || m_drive.restIn)
            m_drive.target = 0;
    } else {
        m_feet.x = clamped;
        m_velocity = Vec2::zero();
        m_drive.stop();
        m_drive.restIn.reset();
    }
    if (m_velocity.x != 0)
        return false;
    return dir > 0 ? m_feet.x >= hiIn - 0.5 : m_feet.x <= loIn + 0.5;
}

double PetEngine::allowedCruise(const StepContext& step, double cruise) const
{
    // A stop is never followed at once by a new start.
    if (m_velocity.x == 0 && stopHeldBack())
        return 0;
    const GaitReadiness& readiness = step.readiness();
    if (readiness.ready)
        return cruise;
    const double carry = std::max(std::min(readiness.carry, cruise), 0.0);
    if (m_velocity.x == 0)
        return carry;
    return std::max(carry, std::max(std::min(readiness.allowedSpeed, cruise), 0.0));
}

bool PetEngine::runsAtRunSpeed() const
{
    return usesRunSpeed(m_personality) && (!m_scheduler.capabilities || m_scheduler.capabilities->canRun);
}

void PetEngine::beginTurn(Facing facing)
{
    if (m_drive.turn || m_drive.turnQuiet > 0 || m_facing == facing || !(m_config.turnMinDuration > 0) || stopHeldBack())
        return;
    m_drive.turn = DriveState::Turn{facing, 0, m_config.turnMinDuration};
    m_velocity = Vec2::zero();
    m_drive.stop();
}

void PetEngine::tickTurn(double dt)
{
    if (!m_drive.turn) {
        m_drive.turnQuiet = std::max(m_drive.turnQuiet - dt, 0.0);
        return;
    }
    if (isPhysical(m_phase)) {
        m_drive.turn.reset();
        return;
    }
    if (m_drive.turn->elapsed + dt >= m_drive.turn->duration - 1e-9) {
        m_facing = m_drive.turn->target;
        m_drive.turn.reset();
        m_drive.turnQuiet = m_config.turnCooldown;
        m_parkedFor = std::numeric_limits<double>::infinity();
        return;
    }
    m_drive.turn->elapsed += dt;
}

} // namespace nemi
