// Jumps between surfaces, the small-hop gait and perches.
#include "core/pet/PetEngine.h"

#include "core/Numeric.h"
#include "core/pet/SurfaceExtractor.h"

#include <algorithm>
#include <cmath>

namespace nemi {

void PetEngine::prepareJump(const JumpPlan& plan)
{
    m_walk.drop();
    // Climbs gather longer: up to 2.2 times the base for 480 points or more.
    const double climb = std::min(std::max(plan.target.y - m_feet.y, 0.0) / 480, 1.0) * 1.2;
    const double duration = (1 + climb) * m_config.jumpGather
        + m_config.jumpGatherPerDx * std::abs(plan.target.x - m_feet.x);
    m_jump.gather = JumpState::Gather{plan, duration, std::nullopt};
}

void PetEngine::tickGather(const StepContext& step, const std::vector<Surface>& surfaces)
{
    const double now = step.now();
    if (!m_jump.gather)
        return;
    const auto surface = stayOnSurface(surfaces, step.dt);
    if (!surface) {
        m_jump.gather.reset();
        return;
    }
    const double toTarget = m_jump.gather->plan.target.x - m_feet.x;
    const Facing heading = std::abs(toTarget) >= 8 ? (toTarget > 0 ? Facing::right : Facing::left) : m_facing;
    if (!m_jump.gather->start) {
        const bool ready = m_velocity.x == 0 && m_facing == heading;
        if (!ready) {
            drive(step, *surface, {.heading = heading, .turns = true, .anticipatesEdge = true});
            const bool turned = m_facing == heading || !(m_config.turnMinDuration > 0);
            if (!(m_velocity.x == 0 && !m_drive.turn && turned)) {
                m_phase = m_velocity.x != 0 ? PetPhase::walking : PetPhase::standing;
                return;
            }
        }
        if (stopHeldBack()) {
            m_phase = PetPhase::standing;
            return;
        }
        m_facing = heading;
        m_jump.gather->start = now;
    }
    m_phase = PetPhase::standing;
    m_velocity = Vec2::zero();
    m_personality = PersonalityState::jumpTakeoff;
    if (now - *m_jump.gather->start >= m_jump.gather->duration)
        launch(m_jump.gather->plan, surfaces, now);
}

void PetEngine::launch(const JumpPlan& plan, const std::vector<Surface>& surfaces, double now)
{
    m_jump.gather.reset();
    const auto target = std::find_if(surfaces.begin(), surfaces.end(),
        [&](const Surface& s) { return s.id == plan.surfaceId; });
    if (target == surfaces.end()) {
        enterPersonality(PersonalityState::idle, now, 0.8);
        return;
    }
    const double half = m_config.catWidth / 2;
    const double low = target->x0 + half;
    const double high = target->x1 - half;
    const double landingX = low <= high ? std::clamp(plan.target.x, low, high) : (target->x0 + target->x1) / 2;
    const auto arc = JumpSolver::solveClear(m_feet, {landingX, target->y}, m_config, m_world.surfaces, target->id, &m_world.area);
    if (!arc) {
        enterPersonality(PersonalityState::idle, now, 0.8);
        return;
    }
    m_perch.cooldownUntil = std::max(m_perch.cooldownUntil, now + m_config.jumpCooldownMin);
    m_velocity = {arc->vx, arc->vy};
    m_jump.flight = JumpState::Flight{arc->duration, 0};
    m_phase = PetPhase::falling;
    m_surfaceId.reset();
    m_personality = PersonalityState::jumpAir;
    m_jump.until = now + arc->duration;
    m_holdUntil = now + arc->duration;
}

void PetEngine::landOnPerch(Vec2 p, bool settles)
{
    // Let go at the edge of the screens, all of the cat stays on them.
    if (settles)
        p.x = keptInside(p.x);
    m_jump.gather.reset();
    m_drive.turn.reset();
    m_followVelocity = 0;
    m_perch.placedRemaining = settles ? m_config.placedHold : 0;

    const auto isFloorHere = [&](const Surface& s) { return isFloorAt(s, p); };
    std::optional<Surface> floor;
    const auto listed = std::find_if(m_world.surfaces.begin(), m_world.surfaces.end(), isFloorHere);
    if (listed != m_world.surfaces.end()) {
        floor = *listed;
    } else {
        const auto floors = SurfaceExtractor::floors(m_world.screens);
        const auto found = std::find_if(floors.begin(), floors.end(), isFloorHere);
        if (found != floors.end())
            floor = *found;
    }
    if (floor) {
        m_perch.drop();
        m_feet = {p.x, floor->y};
        m_phase = PetPhase::standing;
        m_surfaceId = floor->id;
        return;
    }

    const auto screen = screenAt(p.x, p.y);
    // Let go above the screen it is over (the screens changed while it was
    // held), the cat perches at that screen's top: a perch above it would
    // hold the cat against the ceiling with nothing under its feet.
    if (screen)
        p.y = std::min(p.y, screen->frame.y + screen->frame.h - WalkArea::headroom);
    const double x0 = screen ? screen->visibleFrame.x : p.x - 4000;
    const double x1 = screen ? screen->visibleFrame.x + screen->visibleFrame.w : p.x + 4000;
    const QString id = QStringLiteral("perch-") + QString::number(truncatedInt64(p.x).value_or(0)) + QLatin1Char('-')
        + QString::number(truncatedInt64(p.y).value_or(0));
    m_perch.surface = Surface{id, std::nullopt, p.y, x0, x1};
    m_perch.screenId = screen ? std::optional<std::int64_t>(screen->id) : std::nullopt;
    m_perch.lowest.reset();
    m_feet = p;
    m_phase = PetPhase::standing;
    m_surfaceId = id;
}

bool PetEngine::beginHop(const Surface& on, double now)
{
    const double half = m_config.catWidth / 2;
    double lo = on.x0 + half;
    double hi = on.x1 - half;
    if (!m_world.screens.empty()) {
        std::optional<ScreenDesc> screen = screenContaining(m_feet);
        if (!screen) {
            const ScreenDesc* nearest = nullptr;
            double nearestDistance = 0;
            for (const ScreenDesc& candidate : m_world.screens) {
                const double distance = std::abs(candidate.frame.midX() - m_feet.x);
                if (!nearest || distance < nearestDistance) {
                    nearest = &candidate;
                    nearestDistance = distance;
                }
            }
            screen = *nearest;
        }
        lo = std::max(lo, screen->frame.x + half);
        hi = std::min(hi, screen->frame.x + screen->frame.w - half);
    }

    const HopSettings& settings = m_config.hop;
    const double u1 = m_rng.unit();
    const double u2 = m_rng.unit();
    const double u3 = m_rng.unit();
    const double x = m_feet.x;
    const auto room = [&](Facing direction) { return direction == Facing::right ? hi - x : x - lo; };
    Facing direction = u1 < settings.reverseChance ? opposite(m_facing) : m_facing;
    if (room(direction) < settings.minDistance)
        direction = opposite(direction);
    if (room(direction) < settings.minDistance) {
        enterPersonality(PersonalityState::idle, now, 0.8);
        return false;
    }
    const double distance = std::min(settings.minDistance + u2 * (settings.maxDistance - settings.minDistance),
        room(direction));
    const double pause = settings.minPause + u3 * (settings.maxPause - settings.minPause);
    m_facing = direction;

    HopGait hop;
    hop.crouch = std::max(settings.crouch, 0.0);
    hop.airtime = std::max(settings.airtime(m_config.gravity), 0.0);
    hop.landing = std::max(settings.landing, 0.0);
    hop.pause = std::max(pause, 0.0);
    hop.apex = settings.apex;
    hop.startX = x;
    hop.dx = direction == Facing::right ? distance : -distance;
    hop.begin();
    m_hop.gait = hop;

    ++m_hop.streak;
    m_holdUntil = now + hop.crouch + hop.airtime + hop.landing + hop.pause;
    m_velocity = Vec2::zero();
    return true;
}

} // namespace nemi
