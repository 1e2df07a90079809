// Entering activities and carrying them out step by step.
#include "core/pet/PetEngine.h"

#include <cmath>
#include <limits>

namespace nemi {

void PetEngine::enterPersonality(PersonalityState activity, double now, double duration)
{
    dropWalkPlan();
    const PersonalityState current = m_personality;
    if (activity != current) {
        m_cooldowns[current] = now + m_scheduler.cooldown;
        m_locoHeading.reset();
        m_chasePointerX.reset();
        m_chaseFlipTime = 0;
        m_chaseSinceReversal = std::numeric_limits<double>::infinity();
        if (isLocomotion(current) && isLocomotion(activity)) {
            m_personality = activity;
            m_holdUntil = now + duration;
            m_hopEntryPending = false;
            m_hopStreak = 0;
            return;
        }
        m_parkedFor = std::numeric_limits<double>::infinity();
    }
    m_personality = activity;
    m_holdUntil = now + duration;
    // Re-entering a hop keeps the streak and asks for the next hop.
    m_hopEntryPending = activity == PersonalityState::hop;
    if (activity != PersonalityState::hop)
        m_hopStreak = 0;
}

void PetEngine::forcePersonality(PersonalityState activity, double now, double duration)
{
    enterPersonality(activity, now, duration);
    m_loco.reset(locomotionFacts());
    m_snapshot = makeSnapshot();
}

void PetEngine::tickPersonality(double dt, const std::vector<Surface>& surfaces, const EngineInput& input)
{
    const double now = input.now;
    if (!m_lastUserInput)
        m_lastUserInput = now;

    bool hopping = false;
    if (m_hop.stage) {
        if (!m_canHop)
            stopHopGait();
        else if (!m_hop.inStage(HopGait::Stage::pause))
            hopping = true;
    }

    if (!hopping) {
        if (m_config.roams && now - *m_lastUserInput >= m_scheduler.sleepAfterIdle
            && m_personality != PersonalityState::sleep)
            enterPersonality(PersonalityState::sleep, now, m_scheduler.holdDuration(PersonalityState::sleep, m_rng));

        if (m_holdUntil <= now && !m_coast) {
            Cooldowns barred = m_cooldowns;
            if (m_hopStreak >= m_config.hop.maxConsecutive)
                barred[PersonalityState::hop] = std::numeric_limits<double>::infinity();
            const PersonalityState next = m_scheduler.choose(m_mood, now, barred, m_rng);
            const double hold = m_scheduler.holdDuration(next, m_rng);
            enterPersonality(next, now, hold);
            m_wanderPending = next == PersonalityState::walk || next == PersonalityState::run;
        }
        if (m_personality != PersonalityState::hop)
            stopHopGait();
    }

    const auto surface = stayOnSurface(surfaces);
    if (!surface) {
        stopHopGait();
        return;
    }

    if (hopping || m_personality == PersonalityState::hop) {
        if (!m_hop.stage) {
            const bool pending = m_hopEntryPending;
            m_hopEntryPending = false;
            if (!(pending && m_canHop && beginHop(*surface, now) && m_hop.stage)) {
                settle(dt, *surface);
                return;
            }
        }
        m_hop.advance(dt);
        m_feet.x = m_hop.x;
        const bool inAir = m_hop.inStage(HopGait::Stage::air) && m_hop.airtime > 0;
        m_velocity = {inAir ? m_hop.dx / m_hop.airtime : 0, 0};
        m_phase = PetPhase::standing;
        return;
    }

    if (m_config.roams && m_personality == PersonalityState::lookAtCursor
        && !(input.capabilities.canTurn && !input.capabilities.hasSideView) && m_turnsInPlace && input.pointer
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
        locomote(dt, *surface, surfaces, std::nullopt, now);
        break;
    case PersonalityState::chaseCursor:
        locomote(dt, *surface, surfaces, input.pointer, now);
        break;
    default:
        settle(dt, *surface);
        break;
    }
}

} // namespace nemi
