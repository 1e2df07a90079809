// Pressing, tapping, dragging with a swing, throwing, dropping and petting the cat.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>

namespace nemi {

bool PetEngine::handleInteraction(const StepContext& step)
{
    const EngineInput& input = step.input;
    const std::vector<PointerEvent> events = input.pointerEvents.empty()
        ? m_pointer.polledEvents(input, m_phase == PetPhase::dragged, m_feet)
        : input.pointerEvents;
    bool interacted = false;
    for (const PointerEvent& event : events)
        interacted = apply(event, step) || interacted;
    const bool buttonUp = input.pointerEvents.empty() ? (!input.pointerDown || !input.pointer)
                                                      : input.pointerEvents.back().kind == PointerEvent::Kind::up;
    if (buttonUp && m_phase != PetPhase::dragged)
        m_pointer.forgetPress();
    return interacted;
}

bool PetEngine::apply(const PointerEvent& event, const StepContext& step)
{
    const Vec2 p = event.position;
    const double t = event.time;
    if (event.kind == PointerEvent::Kind::up) {
        if (m_phase == PetPhase::dragged) {
            const Vec2 thrownAt = m_pointer.velocity(t, m_config.throwMaxSpeed);
            m_pointer.letGo();
            m_velocity = Vec2::zero();
            m_pendingDiscontinuity = true;
            endCarry(step.now());
            release(thrownAt, step.windows);
            return true;
        }
        if (m_pointer.isTap(p, t, hitbox())) {
            m_jump.gather.reset();
            m_pointer.tap();
            m_pointer.forgetPress();
            return true;
        }
        m_pointer.forgetPress();
        return false;
    }

    m_lastUserInput = t;
    if (m_personality == PersonalityState::sleep)
        enterPersonality(PersonalityState::wake, t, 1.6);
    if (event.kind == PointerEvent::Kind::down && m_phase != PetPhase::dragged) {
        const Rect hitArea = step.input.hitRect.value_or(paddedHitbox());
        if (event.onCat || hitArea.contains(p))
            m_pointer.press(p, t, event.onCat || step.input.hitRect.has_value(), m_facing);
    }
    if (m_phase != PetPhase::dragged) {
        const std::optional<Vec2>& origin = m_pointer.pressOrigin();
        if (!origin)
            return true;
        if (std::abs(p.x - origin->x) <= 6 && std::abs(p.y - origin->y) <= 6)
            return true;
        m_phase = PetPhase::dragged;
        m_velocity = Vec2::zero();
        m_surfaceId.reset();
        m_jump.gather.reset();
        m_walk.drop();
        m_jump.flight.reset();
        m_drive.turn.reset();
        m_perch.surface.reset();
        m_perch.placedRemaining = 0;
        m_pendingDiscontinuity = true;
        m_pointer.grab(p, t, m_feet, m_config.dragSwing);
    }
    const std::optional<Vec2>& grab = m_pointer.grabOffset();
    m_feet = grab ? Vec2{p.x - grab->x, p.y - grab->y} : p;
    m_pointer.drag(p, t, m_config.dragSampleCount);
    m_velocity = m_pointer.velocity(t, m_config.throwMaxSpeed);
    return true;
}

void PetEngine::release(Vec2 thrownAt, const std::vector<Surface>& windows)
{
    const auto fallOrStand = [&] {
        if (onFloor(m_feet))
            landOnPerch(m_feet, true);
        else
            dropFromHere();
    };
    switch (m_config.releaseMode) {
    case ReleaseMode::stay: {
        const bool nearWindowTop = std::any_of(windows.begin(), windows.end(), [&](const Surface& w) {
            return w.containsX(m_feet.x) && std::abs(m_feet.y - w.y) <= 36;
        });
        if (nearWindowTop)
            dropFromHere();
        else
            landOnPerch(m_feet, true);
        break;
    }
    case ReleaseMode::fall:
        fallOrStand();
        break;
    case ReleaseMode::toss:
        if (thrownAt.length() >= m_config.tossMinSpeed && !(onFloor(m_feet) && thrownAt.y <= 0)) {
            dropFromHere();
            m_phase = PetPhase::thrown;
            m_velocity = thrownAt;
        } else {
            fallOrStand();
        }
        break;
    }
}

void PetEngine::endCarry(double now)
{
    if (isLocomotion(m_personality))
        enterPersonality(PersonalityState::idle, now, dwell());
    m_holdUntil = std::max(m_holdUntil, now + m_config.wander.minDwell);
    m_locoHeading.reset();
    m_walk.drop();
    m_drive.stop();
}

bool PetEngine::pet(double now, double duration)
{
    const PersonalityState busy[] = {PersonalityState::walk, PersonalityState::run, PersonalityState::sleep,
        PersonalityState::wake, PersonalityState::chaseCursor};
    const bool isBusy = std::find(std::begin(busy), std::end(busy), m_personality) != std::end(busy);
    if (m_phase != PetPhase::standing || m_velocity.x != 0 || m_jump.gather || m_hop.gait.stage || isBusy)
        return false;
    enterPersonality(PersonalityState::petted, now, std::max(duration, 0.0));
    m_snapshot = makeSnapshot();
    return true;
}

void PetEngine::holdStill(const StepContext& step, const std::vector<Surface>& surfaces)
{
    const EngineInput& input = step.input;
    m_jump.gather.reset();
    m_walk.drop();
    stopHopGait();
    const auto surface = stayOnSurface(surfaces, step.dt);
    if (!surface)
        return;
    const PersonalityState current = m_personality;
    if (isLocomotion(current) || current == PersonalityState::hop)
        enterPersonality(PersonalityState::idle, input.now, 1);
    else if (current == PersonalityState::sleep)
        enterPersonality(PersonalityState::wake, input.now, 1.6);
    else if (m_holdUntil <= input.now)
        enterPersonality(PersonalityState::idle, input.now, 1);
    settle(step, *surface);
}

} // namespace nemi
