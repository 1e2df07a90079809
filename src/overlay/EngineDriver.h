#pragma once

#include "core/geometry/ScreenDesc.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"
#include "core/pet/DragFollow.h"
#include "core/pet/EngineInput.h"
#include "core/pet/FixedStepper.h"
#include "core/pet/PetEngine.h"
#include "core/pet/PetSnapshot.h"
#include "overlay/PointerEventQueue.h"

#include <cstdint>
#include <vector>

namespace nemi {

// Runs the pet engine from the overlay's frames: the whole fixed steps that
// a frame's time makes up (the presses, drags and releases on the cat reach
// only the first of them), the drawn snapshot blended between the last two
// steps, and the drawn feet following the pointer smoothly while the cat is
// held. Changes made to the engine between frames are taken over without
// blending. Plain and clock-free: every time comes in with the calls.
class EngineDriver {
public:
    EngineDriver(PetEngine engine, FixedStepper stepper, DragFollowSettings follow);

    PetEngine& engine() { return engine_; }
    const PetEngine& engine() const { return engine_; }

    // One frame of dt seconds ending at frame.now. The frame's input is what
    // every step shares; a frame too short for a step keeps the queued
    // pointer events for the next one.
    void advance(const EngineInput& frame, double dt, const std::vector<Surface>& surfaces,
        const std::vector<ScreenDesc>& screens);
    // Takes over what other parts changed in the engine since the last step
    // (standing it somewhere, petting it, turning it).
    void adoptExternalChanges();
    // Forgets the time carried over to the next frame, after the cat was
    // hidden or the windows rebuilt.
    void dropCarry() { stepper_.reset(); }

    // A press on the cat, its drags and its release; time in the frames' clock.
    // The press is the cat's wherever the cat has gone since: the overlay's
    // windows take presses on the drawn cat only.
    void press(Vec2 at, double time);
    void drag(Vec2 at, double time);
    void release(Vec2 at, double time);
    // Forgets the queued events and the press, whose windows are gone.
    void dropPointer();
    bool pointerDown() const { return pointerDown_; }
    const PointerEventQueue& pointerEvents() const { return pointerEvents_; }

    const PetSnapshot& drawnSnapshot() const { return drawnSnapshot_; }
    // The cat was tapped in one of the last frame's steps.
    bool tapped() const { return tapped_; }
    // Where the feet are drawn: the drawn snapshot's, smoothed while held.
    Vec2 displayFeet() const { return displayFeet_; }
    const StepPlan& lastPlan() const { return lastPlan_; }
    const FixedStepper& stepper() const { return stepper_; }

    // The inputs of a frame's steps into `inputs`, each one step later than
    // the one before and the last at the frame's time; only the first gets
    // the pointer events, so a press is handled once. The storage of
    // `inputs` is reused, so a frame allocates nothing.
    static void stepInputs(const EngineInput& frame, std::int64_t count, double step,
        std::vector<PointerEvent> events, std::vector<EngineInput>& inputs);

private:
    PetEngine engine_;
    FixedStepper stepper_;
    DragFollow follow_;
    bool pointerDown_ = false;
    PointerEventQueue pointerEvents_;
    PetSnapshot previousSnapshot_;
    PetSnapshot latestSnapshot_;
    PetSnapshot drawnSnapshot_;
    Vec2 displayFeet_;
    StepPlan lastPlan_{0, 1, false};
    bool tapped_ = false;
    std::vector<EngineInput> stepInputs_;
};

} // namespace nemi
