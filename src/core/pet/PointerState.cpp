#include "core/pet/PointerState.h"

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

std::vector<PointerEvent> PointerState::polledEvents(const EngineInput& input, bool dragged, Vec2 feet) const
{
    const double t = input.now;
    if (input.pointerDown && input.pointer) {
        std::vector<PointerEvent> events;
        if (!m_wasDown)
            events.push_back({PointerEvent::Kind::down, *input.pointer, t});
        events.push_back({PointerEvent::Kind::drag, *input.pointer, t});
        return events;
    }
    if (dragged) {
        Vec2 at = feet;
        if (input.pointer)
            at = *input.pointer;
        else if (!m_dragSamples.empty())
            at = m_dragSamples.back().point;
        return {{PointerEvent::Kind::up, at, t}};
    }
    if (m_wasDown && input.pointer)
        return {{PointerEvent::Kind::up, *input.pointer, t}};
    return {};
}

void PointerState::press(Vec2 at, double time, bool inHitRect, Facing facing)
{
    m_pressOrigin = at;
    m_pressTime = time;
    m_pressedInHitRect = inHitRect;
    m_heldFacing = facing;
}

void PointerState::forgetPress()
{
    m_pressOrigin.reset();
    m_pressTime.reset();
}

bool PointerState::isTap(Vec2 at, double time, const Rect& hitbox) const
{
    if (!m_pressOrigin || !m_pressTime)
        return false;
    const Vec2 origin = *m_pressOrigin;
    const double moved = std::max(std::abs(at.x - origin.x), std::abs(at.y - origin.y));
    const bool onCat = m_pressedInHitRect || hitbox.contains(origin);
    return moved <= 6 && time - *m_pressTime < 0.4 && onCat;
}

void PointerState::grab(Vec2 at, double time, Vec2 feet, const DragSwingSettings& swing)
{
    // Held where it was grabbed, not where the pointer is now.
    m_grabOffset = Vec2{m_pressOrigin->x - feet.x, m_pressOrigin->y - feet.y};
    m_dragSamples = {{at, time}};
    m_swing = DragSwing{swing};
    m_swingPointer = SwingSample{at.x, time};
    m_swingSpeed = 0;
}

void PointerState::drag(Vec2 at, double time, std::int64_t samplesKept)
{
    m_dragSamples.push_back({at, time});
    const auto keep = static_cast<std::size_t>(std::max<std::int64_t>(samplesKept, 0));
    if (m_dragSamples.size() > keep)
        m_dragSamples.erase(m_dragSamples.begin(),
            m_dragSamples.begin() + static_cast<std::ptrdiff_t>(m_dragSamples.size() - keep));
    if (!m_swingPointer) {
        m_swingPointer = SwingSample{at.x, time};
        return;
    }
    // Samples closer than 2 ms would divide by a tiny interval.
    if (time - m_swingPointer->time >= 0.002) {
        m_swingSpeed = (at.x - m_swingPointer->x) / (time - m_swingPointer->time);
        m_swingPointer = SwingSample{at.x, time};
    }
}

void PointerState::letGo()
{
    m_dragSamples.clear();
    forgetPress();
    m_grabOffset.reset();
    m_swing.reset();
    m_swingPointer.reset();
}

Vec2 PointerState::velocity(double now, double maxSpeed) const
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
    return v.clamped(maxSpeed);
}

void PointerState::stepSwing(double dt, double now, const DragSwingSettings& settings)
{
    if (!(dt > 0))
        return;
    m_swing.settings = settings;
    const double fresh = m_swingPointer ? freshness(now - m_swingPointer->time) : 1;
    m_swing.step(dt, m_swingSpeed * fresh);
}

std::optional<Facing> PointerState::keepFacing(bool pressedNow)
{
    const std::optional<Facing> kept = m_heldFacing;
    if (!pressedNow)
        m_heldFacing.reset();
    return kept;
}

} // namespace nemi
