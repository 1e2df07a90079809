#pragma once

#include "core/geometry/Rect.h"
#include "core/geometry/Vec2.h"

#include <functional>
#include <memory>
#include <optional>

namespace nemi {

class PointerMotion;

// Makes the overlay windows clickable only while the pointer is over the cat
// or a press on it is held, and never while a paw strike or a computer-use
// action runs. The windows switch at most once per change of state, however
// often the pointer moves.
class HitTesting {
public:
    // hitbox: the cat's frame in desktop points, empty when it is gone.
    // applyIgnoresMouseEvents: sets the windows' click-through state.
    // motion: reports pointer moves anywhere; may be absent.
    HitTesting(std::function<Rect()> hitbox, std::function<void(bool ignores)> applyIgnoresMouseEvents,
        std::function<Vec2()> pointerLocation, std::unique_ptr<PointerMotion> motion);
    HitTesting(const HitTesting&) = delete;
    HitTesting& operator=(const HitTesting&) = delete;
    ~HitTesting();

    // Set while a press on the cat is held.
    bool capturesMouse = false;
    // Points around the cat within which pointer motion wakes it.
    double wakeMargin = 120;
    std::function<void()> onPointerNearCat;

    int passThroughCount() const { return passThroughCount_; }
    bool lastIgnores() const { return lastIgnores_; }

    // pointer: where the pointer is, when the caller has just read it; asking
    // the X server again costs a round trip.
    void refresh(bool fromPointerEvent, std::optional<Vec2> pointer = std::nullopt);

    // Where the pointer is. With a motion source it is read once per report
    // of motion and kept, so a frame asks the X server nothing while the
    // pointer rests away from the cat; without one, or while the cat takes
    // clicks, it is read on every call.
    Vec2 pointer();

    // A running reason to let every click through (a paw strike, a computer-use action).
    void beginPassThrough();
    void endPassThrough();

    // Applies the last state again, for a window that newly holds the cat.
    void reapply();

private:
    std::function<Rect()> hitbox_;
    std::function<void(bool)> applyIgnoresMouseEvents_;
    std::function<Vec2()> pointerLocation_;
    std::unique_ptr<PointerMotion> motion_;
    Vec2 pointer_;
    int passThroughCount_ = 0;
    bool lastIgnores_ = true;
};

} // namespace nemi
