#pragma once

#include "core/geometry/Facing.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"
#include "core/pet/DragSwing.h"
#include "core/pet/EngineInput.h"
#include "core/pet/PointerEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nemi {

// What the engine keeps of the pointer between steps: a press on the cat and
// where it began, the drag that follows it (the samples a throw is measured
// from, the grab offset, the swing and the facing kept while held), whether
// the button was down at the last step's end, and a tap found in this step.
// Plain values; the engine reads and moves them one step at a time.
class PointerState {
public:
    // The button events of a step without events of its own: the polled
    // button's changes since the last step, or the release of a cat still
    // held after the button went up unseen.
    std::vector<PointerEvent> polledEvents(const EngineInput& input, bool dragged, Vec2 feet) const;
    // The button's state at the end of this step, for the next one to poll against.
    void endStep(bool pressedNow) { m_wasDown = pressedNow; }

    // A press on the cat at `at`: the cat keeps facing `facing` until the button is up.
    void press(Vec2 at, double time, bool inHitRect, Facing facing);
    // Where the press began; none without a press.
    const std::optional<Vec2>& pressOrigin() const { return m_pressOrigin; }
    void forgetPress();
    // A release at `at` and `time` after a press that moved no more than 6
    // points within 0.4 s, on the cat's box `hitbox` (or a press in the drawn frame).
    bool isTap(Vec2 at, double time, const Rect& hitbox) const;
    void tap() { m_tapped = true; }
    // A tap was found in this step; a step starts without one.
    bool tapped() const { return m_tapped; }
    void beginStep() { m_tapped = false; }

    // The press became a drag at `at`: the cat is held where it was
    // grabbed, relative to `feet`.
    void grab(Vec2 at, double time, Vec2 feet, const DragSwingSettings& swing);
    // The pointer moved the held cat to `at`: a sample for the throw and the
    // swing's sideways speed.
    void drag(Vec2 at, double time, std::int64_t samplesKept);
    // The held cat was let go: the drag is forgotten.
    void letGo();
    // The pointer's velocity over the last 0.1 s of samples, fading to
    // nothing when the pointer stopped before `now`, at most `maxSpeed`.
    Vec2 velocity(double now, double maxSpeed) const;
    // Where the cat is held, relative to the feet, while dragged.
    const std::optional<Vec2>& grabOffset() const { return m_grabOffset; }
    // Swings the held cat by dt seconds as the pointer last moved before `now`.
    void stepSwing(double dt, double now, const DragSwingSettings& settings);
    const DragSwing& swing() const { return m_swing; }

    // The facing kept while the cat is held: the cat faces it until the
    // button is up, then it is forgotten.
    std::optional<Facing> keepFacing(bool pressedNow);

private:
    struct SwingSample {
        double x = 0;
        double time = 0;
    };

    std::vector<TimedPoint> m_dragSamples;
    bool m_wasDown = false;
    std::optional<Vec2> m_pressOrigin;
    std::optional<double> m_pressTime;
    bool m_pressedInHitRect = false;
    std::optional<Vec2> m_grabOffset;
    DragSwing m_swing;
    std::optional<SwingSample> m_swingPointer;
    double m_swingSpeed = 0;
    std::optional<Facing> m_heldFacing;
    bool m_tapped = false;
};

} // namespace nemi
