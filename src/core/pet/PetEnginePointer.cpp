// Pressing, tapping, dragging with a swing, throwing, dropping and petting the cat.
#include "core/pet/PetEngine.h"

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// 1 for a sample up to 0.04 s old, falling to 0 at 0.1 s: a pointer that
// stopped before the release throws nothing.
double freshness(double age)
{
    const double a = std::max(age, 0.0);
    return std::clamp(1 - (a - 0.04) / 0.06, 0.0, 1.0);
}

} // namespace

bool PetEngine::handleInteraction(const EngineInput& input, const std::vector<Surface>& windows)
{
    const std::vector<PointerEvent> events = input.pointerEvents.empty() ? polledEvents(input) : input.pointerEvents;
    bool interacted = false;
    for (const PointerEvent& event : events)
        interacted = apply(event, input, windows) || interacted;
    const bool buttonUp = input.pointerEvents.empty() ? (!input.pointerDown || !input.pointer)
                                                      : input.pointerEvents.back().kind == PointerEvent::Kind::up;
    if (buttonUp && m_phase != PetPhase::dragged) {
        m_pressOrigin.reset();
        m_pressTime.reset();
    }
    return interacted;
}

std::vector<PointerEvent> PetEngine::polledEvents(const EngineInput& input) const
{
    const double t = input.now;
    if (input.pointerDown && input.pointer) {
        std::vector<PointerEvent> events;
        if (!m_wasPointerDown)
            events.push_back({PointerEvent::Kind::down, *input.pointer, t});
        events.push_back({PointerEvent::Kind::drag, *input.pointer, t});
        return events;
    }
    if (m_phase == PetPhase::dragged) {
        Vec2 at = m_feet;
        if (input.pointer)
            at = *input.pointer;
        else if (!m_dragSamples.empty())
            at = m_dragSamples.back().point;
        return {{PointerEvent::Kind::up, at, t}};
    }
    if (m_wasPointerDown && input.pointer)
        return {{PointerEvent::Kind::up, *input.pointer, t}};
    return {};
}

bool PetEngine::apply(const PointerEvent& event, const EngineInput& input, const std::vector<Surface>& windows)
{
    const Vec2 p = event.position;
    const double t = event.time;
    if (event.kind == PointerEvent::Kind::up) {
        if (m_phase == PetPhase::dragged) {
            const Vec2 thrownAt = pointerVelocity(t);
            m_dragSamples.clear();
            m_pressOrigin.reset();
            m_pressTime.reset();
            m_grabOffset.reset();
            m_swing.reset();
            m_swingPointer.reset();
            m_velocity = Vec2::zero();
            m_pendingDiscontinuity = true;
            endCarry(input.now);
            release(thrownAt, windows, input.now);
            return true;
        }
        if (m_pressOrigin && m_pressTime) {
            const Vec2 origin = *m_pressOrigin;
            const double moved = std::max(std::abs(p.x - origin.x), std::abs(p.y - origin.y));
            const bool onCat = m_pressedInHitRect || hitbox().contains(origin);
            if (moved <= 6 && t - *m_pressTime < 0.4 && onCat) {
                m_gather.reset();
                if (m_onTap)
                    m_onTap();
                m_pressOrigin.reset();
                m_pressTime.reset();
                return true;
            }
        }
        m_pressOrigin.reset();
        m_pressTime.reset();
        return false;
    }

    m_lastUserInput = t;
    if (m_personality == PersonalityState::sleep)
        enterPersonality(PersonalityState::wake, t, 1.6);
    if (event.kind == PointerEvent::Kind::down && m_phase != PetPhase::dragged) {
        const Rect hitArea = input.hitRect.value_or(paddedHitbox());
        if (hitArea.contains(p)) {
            m_pressOrigin = p;
            m_pressTime = t;
            m_pressedInHitRect = input.hitRect.has_value();
            m_heldFacing = m_facing;
        }
    }
    if (m_phase != PetPhase::dragged) {
        if (!m_pressOrigin)
            return true;
        if (std::abs(p.x - m_pressOrigin->x) <= 6 && std::abs(p.y - m_pressOrigin->y) <= 6)
            return true;
        m_phase = PetPhase::dragged;
        m_velocity = Vec2::zero();
        m_surfaceId.reset();
        m_gather.reset();
        dropWalkPlan();
        m_flight.reset();
        m_turn.reset();
        m_perch.reset();
        m_placedRemaining = 0;
        m_pendingDiscontinuity = true;
        // Held where it was grabbed, not where the pointer is now.
        m_grabOffset = Vec2{m_pressOrigin->x - m_feet.x, m_pressOrigin->y - m_feet.y};
        m_dragSamples = {{p, t}};
        m_swing = DragSwing{m_config.dragSwing};
        m_swingPointer = SwingSample{p.x, t};
        m_swingSpeed = 0;
    }
    m_feet = m_grabOffset ? Vec2{p.x - m_grabOffset->x, p.y - m_grabOffset->y} : p;
    recordDragSample(p, t);
    m_velocity = pointerVelocity(t);
    if (m_swingPointer) {
        // Samples closer than 2 ms would divide by a tiny interval.
        if (t - m_swingPointer->time >= 0.002) {
            m_swingSpeed = (p.x - m_swingPointer->x) / (t - m_swingPointer->time);
            m_swingPointer = SwingSample{p.x, t};
        }
    } else {
        m_swingPointer = SwingSample{p.x, t};
    }
    return true;
}

void PetEngine::release(Vec2 thrownAt, const std::vector<Surface>& windows, double now)
{
    const auto fallOrStand = [&] {
        if (onFloor(m_feet))
            landOnPerch(m_feet, now, true);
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
            landOnPerch(m_feet, now, true);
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

Vec2 PetEngine::pointerVelocity(double now) const
{
    // The first and last samples of the past 0.1 s; fewer than two give no speed.
    const auto isRecent = [&](const TimedPoint& sample) { return now - sample.time <= 0.1; };
    const auto oldest = std::find_if(m_dragSamples.begin(), m_dragSamples.end(), isRecent);
    const auto newest = std::find_if(m_dragSamples.rbegin(), m_dragSamples.rend(), isRecent);
    if (oldest == m_dragSamples.end() || &*oldest == &*newest)
        return Vec2::zero();
    const TimedPoint& first = *oldest;
    const TimedPoint& last = *newest;
    const double span = std::max(last.time - first.time, 1.0 / 120);
    const double fresh = freshness(now - last.time);
    const Vec2 v{(last.point.x - first.point.x) / span * fresh, (last.point.y - first.point.y) / span * fresh};
    return v.clamped(m_config.throwMaxSpeed);
}

void PetEngine::recordDragSample(Vec2 point, double time)
{
    m_dragSamples.push_back({point, time});
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(m_config.dragSampleCount, 0));
    if (m_dragSamples.size() > keep)
        m_dragSamples.erase(m_dragSamples.begin(),
            m_dragSamples.begin() + static_cast<std::ptrdiff_t>(m_dragSamples.size() - keep));
}

void PetEngine::endCarry(double now)
{
    if (isLocomotion(m_personality))
        enterPersonality(PersonalityState::idle, now, dwell());
    m_holdUntil = std::max(m_holdUntil, now + m_config.wander.minDwell);
    m_locoHeading.reset();
    dropWalkPlan();
    resetDrive();
}

void PetEngine::stepSwing(double dt)
{
    if (!(dt > 0))
        return;
    m_swing.settings = m_config.dragSwing;
    const double fresh = m_swingPointer ? freshness(m_now - m_swingPointer->time) : 1;
    m_swing.step(dt, m_swingSpeed * fresh);
}

bool PetEngine::pet(double now, double duration)
{
    const PersonalityState busy[] = {PersonalityState::walk, PersonalityState::run, PersonalityState::sleep,
        PersonalityState::wake, PersonalityState::chaseCursor};
    const bool isBusy = std::find(std::begin(busy), std::end(busy), m_personality) != std::end(busy);
    if (m_phase != PetPhase::standing || m_velocity.x != 0 || m_gather || m_hop.stage || isBusy)
        return false;
    enterPersonality(PersonalityState::petted, now, std::max(duration, 0.0));
    m_snapshot = makeSnapshot();
    return true;
}

void PetEngine::holdStill(double dt, const std::vector<Surface>& surfaces, const EngineInput& input)
{
    m_gather.reset();
    dropWalkPlan();
    stopHopGait();
    const auto surface = stayOnSurface(surfaces);
    if (!surface)
        return;
    const PersonalityState current = m_personality;
    if (isLocomotion(current) || current == PersonalityState::hop)
        enterPersonality(PersonalityState::idle, input.now, 1);
    else if (current == PersonalityState::sleep)
        enterPersonality(PersonalityState::wake, input.now, 1.6);
    else if (m_holdUntil <= input.now)
        enterPersonality(PersonalityState::idle, input.now, 1);
    settle(dt, *surface);
}

} // namespace nemi
