#pragma once

#include "core/design/NemiMotion.h"
#include "ui/design/MotionTimeline.h"

#include <functional>

namespace nemi {

class DesignContext;

// A number a view draws with (a height, a scale, an opacity) that moves to
// where it is sent along a motion, a frame at a time on the design's
// timers, from wherever it is then: a change of mind mid-way turns it
// round without a jump. A spring may carry it past its target on the way.
// `moved` hears every new value. GUI thread only.
class MotionValue {
public:
    MotionValue(const DesignContext& design, double value, std::function<void()> moved);

    // Along the motion's curve; under reduced motion the short cross-fade.
    void moveTo(double target, NemiMotion motion);
    // Along a curve the caller chose.
    void moveTo(double target, const MotionCurve& curve);
    // There at once; a running move stops.
    void setAt(double value);

    double value() const { return value_; }
    // Where it is going, or is.
    double target() const { return target_; }
    bool isMoving() const { return timeline_.isRunning(); }

private:
    void set(double value);

    const DesignContext& design_;
    std::function<void()> moved_;
    MotionTimeline timeline_;
    double value_;
    double target_;
};

} // namespace nemi
