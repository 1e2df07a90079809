// Entering activities and carrying them out step by step.
#include "core/pet/PetEngine.h"

#include <cmath>
#include <limits>

namespace nemi {

void PetEngine::enterPersonality(PersonalityState activity, double now, double duration)
{
    m_walk.drop();
    const PersonalityState current = m_personality;
    if (activity != current) {
        m_cooldowns[current] = now + m_scheduler.cooldown;
        m_locoHeading.reset();
        m_chase.reset();
        if (isLocomotion(current) && isLocomotion(activity)) {
            m_personality = activity;
            m_holdUntil = now + duration;
            m_hop.entryPending = false;
            m_hop.streak = 0;
            return;
        }
        m_parkedFor = std::numeric_limits<double>::infinity();
    }
    m_personality = activity;
    m_holdUntil = now + duration;
    // Re-entering a hop keeps the streak and asks for the next hop.
    m_hop.entryPending = activity == PersonalityState::hop;
    if (activity != PersonalityState::hop)
        m_hop.streak = 0;
}

void PetEngine::forcePersonality(PersonalityState activity, double now, double duration)
{
    enterPersonality(activity, now, duration);
    m_loco.reset(locomotionFacts());
    m_snapshot = makeSnapshot();
}

void PetEngine::tickPersonality(const StepContext& step, const std::vector<Surface>& surfaces)
{
    const double dt = step.dt;
    const EngineInput& input = step.input;
    const double now = input.now;
    if (!m_lastUserInput)
        m_lastUserInput = now;

    bool hopping = false;
    if (m_hop.gait.stage) {
        if (!step.canHop())
            stopHopGait();
        else if (!m_hop.gait.inStage(HopGait::Stage::pause))
            hopping = true;
    }

    if (!hopping) {
        if (m_config.roams && now - *m_lastUserInput >= m_scheduler.sleepAfterIdle
            && m_personality != PersonalityState::sleep)
            enterPersonality(PersonalityState::sleep, now, m_scheduler.holdDuration(PersonalityState::sleep, m_rng));

        if (m_holdUntil <= now && !m_walk.coast) {
            Cooldowns barred = m_cooldowns;
            if (m_hop.streak >= m_config.hop.maxConsecutive)
                barred[PersonalityState::hop] = std::numeric_limits<double>::infinity();
            const PersonalityState next = m_scheduler.choose(m_mood, now, barred, m_rng);
            const double hold = m_scheduler.holdDuration(next, m_rng);
            enterPersonality(next, now, hold);
            m_walk.wanderPending = next == PersonalityState::walk || next == PersonalityState::run;
        }
        if (m_personality != PersonalityState::hop)
            stopHopGait();
    }

    const auto surface = stayOnSurface(surfaces, dt);
    if (!surface) {
        stopHopGait();
        return;
    }

    if (hopping || m_personality == PersonalityState::hop) {
        if (!m_hop.gait.stage) {
            const bool pending = m_hop.entryPending;
            m_hop.entryPending = false;
            if (!(pending && step.canHop() && beginHop(*surface, now) && m_hop.gait.stage)) {
                settle(step, *surface);
                return;
            }
        }
        m_hop.gait.advance(dt);
        m_feet.x = m_hop.gait.x;
        const bool inAir = m_hop.gait.inStage(HopGait::Stage::air) && m_hop.gait.airtime > 0;
        m_velocity = {inAir ? m_hop.gait.dx / m_hop.gait.airtime : 0, 0};
        m_phase = PetPhase::standing;
        return;
    }

    if (m_config.roams && m_personality == PersonalityState::lookAtCursor
        && !(input.capabilities.canTurn && !input.capabilities.hasSideView) && step.turnsInPlace() && input.pointer
        && !input.pointerDown && m_velocity.x == 0) {
        const Vec2 pointer = *input.pointer;
        if (std::abs(pointer.x - m_feet.x) > 12 && !paddedHitbox().contains(pointer)) {
            const Facing wanted = pointer.x > m_feet.x ? Facing::right : Facing::left;
            if (m_config.turnMinDuration > 0)
                beginTurn(wanted);
            else
                m_facing = wanted;
        }
    }

    switch (m_personality) {
    case PersonalityState::walk:
    case PersonalityState::run:
        locomote(step, *surface, surfaces, std::nullopt);
        break;
    case PersonalityState::chaseCursor:
        locomote(step, *surface, surfaces, input.pointer);
        break;
    default:
        settle(step, *surface);
        break;
    }
}

} // namespace nemi
