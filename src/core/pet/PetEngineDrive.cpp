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

// One step of a drive as its stages fill it in: the lane (the surface's ends
// less half the cat, and the inner ends where the drive stops short of an
// edge), the heading's sign, where the cat is and how it moves, the profile
// of the gait driven at, and the position, speed and acceleration the stages
// settle on. Speeds are along the move; accelerations too.
struct PetEngine::DriveStep {
    const Drive& request;
    double dt = 0;
    double lo = 0;
    double hi = 0;
    double loIn = 0;
    double hiIn = 0;
    double dir = 1;
    double x = 0;
    double v = 0;
    bool turning = false;
    double moveDir = 1;
    double speed = 0;
    double a = 0;
    double A = 0;
    double D = 0;
    double J = 0;
    SpeedProfile profile;
    double newX = 0;
    double newSpeed = 0;
    double newAccel = 0;

    // Seconds the hardest stop from this speed and acceleration takes.
    double restTime(double fromSpeed, double fromAccel) const
    {
        const auto stop = profile.hardestStop(fromSpeed, fromAccel, D);
        return stop ? stop->totalTime() : 0.0;
    }
};

bool PetEngine::drive(const StepContext& step, const Surface& on, const Drive& request)
{
    DriveStep d = beginDrive(step, on, request);
    if (d.dt > 0) {
        shiftGait(d);
        if (d.dir * d.v < 0 || (d.turning && d.v != 0)) {
            // Against the heading, or about to turn: brake to a stand first.
            brakeToStand(d);
        } else if (d.turning) {
            m_drive.braking = false;
            beginTurn(request.heading);
            restAt(d, d.x);
        } else {
            cruise(step, d);
        }
    }
    return endDrive(d);
}

PetEngine::DriveStep PetEngine::beginDrive(const StepContext& step, const Surface& on, const Drive& request)
{
    DriveStep d{.request = request, .dt = step.dt};
    const Facing heading = request.heading;
    const double half = m_config.catWidth / 2;
    d.lo = on.x0 + half;
    d.hi = on.x1 - half;
    const double margin = request.anticipatesEdge
        ? std::min(m_config.edgeAnticipation, std::max((d.hi - d.lo) / 4, 0.0))
        : 0;
    d.loIn = d.lo + margin;
    d.hiIn = d.hi - margin;
    d.dir = heading == Facing::right ? 1 : -1;
    d.v = m_velocity.x;
    d.x = m_feet.x;

    if (d.v != m_drive.speed) {
        m_drive.accel = 0;
        m_drive.braking = false;
    }
    if (request.turns && m_facing != heading && !m_drive.turn && !step.turnsInPlace() && d.v == 0 && step.seated())
        m_facing = heading;
    d.turning = m_config.turnMinDuration > 0 && (m_drive.turn || (request.turns && m_facing != heading));
    if (d.turning)
        m_drive.pendingHeading = m_drive.turn ? m_drive.turn->target : heading;

    d.moveDir = d.v != 0 ? (d.v > 0 ? 1 : -1) : d.dir;
    d.speed = std::abs(d.v);
    d.a = d.moveDir * m_drive.accel;
    d.newX = d.x;
    d.newSpeed = d.speed;
    d.newAccel = d.a;
    return d;
}

void PetEngine::shiftGait(DriveStep& d)
{
    const std::optional<GaitKind>& gait = d.request.gait;
    if (gait && *gait != m_drive.gait) {
        if (*gait == GaitKind::run) {
            m_drive.gait = GaitKind::run;
        } else if (d.speed <= m_config.walkSpeed + 0.5 && !m_drive.braking) {
            // Drop to a walk only while the walk's braking can still stop in time.
            double room = d.moveDir > 0 ? d.hiIn - d.x : d.x - d.loIn;
            if (d.request.arriveAt) {
                const double ahead = d.moveDir * (*d.request.arriveAt - d.x);
                if (ahead > 0 && ahead < room)
                    room = ahead;
            }
            const GaitProfile walk = m_config.profile(GaitKind::walk);
            const auto stop = SpeedProfile::of(walk).hardestStop(d.speed, d.a, 0.85 * walk.decel);
            if (stop ? stop->distance() <= room - 3 : room - 3 >= 0)
                m_drive.gait = GaitKind::walk;
        }
    }
    const GaitProfile driving = m_config.profile(m_drive.gait);
    d.D = std::max(driving.decel, 1e-6);
    d.J = std::min(std::max(driving.jerk, 1e-6), 1e9);
    d.A = std::max(m_config.profile(gait.value_or(m_drive.gait)).accel, 1e-6);
    d.profile = SpeedProfile{d.A, d.D, d.J};
}

void PetEngine::restAt(DriveStep& d, double at)
{
    d.newX = at;
    d.newSpeed = 0;
    d.newAccel = 0;
    m_drive.braking = false;
    m_drive.restIn.reset();
}

void PetEngine::brakeToStand(DriveStep& d)
{
    const SpeedApproach braked = SpeedApproach::toward(d.speed, d.a, 0, d.A, d.D, d.J, d.dt);
    if (braked.speed <= 0) {
        restAt(d, d.x + d.moveDir * d.dt * d.speed / 2);
        return;
    }
    d.newX = d.x + d.moveDir * d.dt * (d.speed + braked.speed) / 2;
    d.newSpeed = braked.speed;
    d.newAccel = braked.accel;
    m_drive.braking = false;
    m_drive.restIn = d.restTime(d.newSpeed, d.newAccel);
}

void PetEngine::cruise(const StepContext& step, DriveStep& d)
{
    const Drive& request = d.request;
    if (request.turns)
        m_facing = request.heading;
    const double limit = d.dir > 0 ? d.hiIn : d.loIn;
    const double goal = request.arriveAt && d.dir * (*request.arriveAt - limit) < 0 ? *request.arriveAt : limit;
    double target = 0;
    if (request.gait) {
        target = allowedCruise(step, *request.gait == GaitKind::run ? m_config.runSpeed : m_config.walkSpeed);
        if (request.cap)
            target = std::min(target, *request.cap);
    }
    m_drive.target = target;
    const SpeedApproach approach = SpeedApproach::toward(d.speed, d.a, target, d.A, d.D, d.J, d.dt);
    if ((d.speed - target) * (approach.speed - target) <= 0) {
        d.newSpeed = target;
        d.newAccel = 0;
    } else {
        d.newSpeed = std::max(approach.speed, 0.0);
        d.newAccel = approach.accel;
    }
    const double room = d.dir * (goal - d.x);
    const double dist = d.dt * (d.speed + d.newSpeed) / 2;

    const bool forced = !request.gait && request.arriveAt && room > 0;
    if ((request.gait && target > 0) || forced) {
        const auto stop = d.profile.hardestStop(d.newSpeed, d.newAccel, 0.85 * d.D);
        const double stopDist = stop ? stop->distance() : 0;
        m_drive.braking = forced || (room - dist - (m_drive.braking ? 3 : 0)) < stopDist;
    } else {
        m_drive.braking = false;
        if (d.newSpeed > 0)
            m_drive.restIn = d.restTime(d.newSpeed, d.newAccel);
    }
    approachGoal(d, goal, room, target, dist);
}

void PetEngine::approachGoal(DriveStep& d, double goal, double room, double target, double dist)
{
    if (target > 0 && d.v == 0 && d.newSpeed == 0 && d.newAccel == 0 && room > 0 && room < 0.004) {
        restAt(d, goal);
        return;
    }
    if (m_drive.braking) {
        const auto plan = d.profile.stopPlan(d.speed, d.a, room, d.D);
        if (!plan) {
            const SpeedApproach braked = SpeedApproach::toward(d.speed, d.a, 0, d.A, d.D, d.J, d.dt);
            if (braked.speed <= 0) {
                restAt(d, d.x + d.moveDir * d.dt * d.speed / 2);
                return;
            }
            d.newSpeed = braked.speed;
            d.newAccel = braked.accel;
            dist = d.dt * (d.speed + d.newSpeed) / 2;
            m_drive.restIn = d.restTime(d.newSpeed, d.newAccel);
        } else if (plan->stop.totalTime() > d.dt) {
            const double next = d.profile.follow(plan->stop, d.a, d.dt);
            d.newSpeed = std::max(d.speed + d.dt * (d.a + next) / 2, 0.0);
            d.newAccel = next;
            dist = d.dt * (d.speed + d.newSpeed) / 2;
            m_drive.restIn = plan->stop.totalTime() - d.dt;
        } else {
            restAt(d, plan->exact ? goal : d.x + d.moveDir * plan->stop.distance());
            return;
        }
    }
    if (d.newSpeed > 0)
        d.newX = d.x + d.moveDir * dist;
    else
        restAt(d, d.x + d.moveDir * dist);
}

bool PetEngine::endDrive(const DriveStep& d)
{
    // The range never pulls a cat that is already outside it back in, but it
    // cannot move further out.
    const double clamped = std::min(std::max(d.newX, std::min(d.x, d.lo)), std::max(d.x, d.hi));
    if (clamped == d.newX) {
        m_feet.x = d.newX;
        m_velocity = {d.moveDir * d.newSpeed, 0};
        m_drive.speed = m_velocity.x;
        m_drive.accel = d.moveDir * d.newAccel;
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
    return d.dir > 0 ? m_feet.x >= d.hiIn - 0.5 : m_feet.x <= d.loIn + 0.5;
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
