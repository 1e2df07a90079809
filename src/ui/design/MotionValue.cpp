#include "ui/design/MotionValue.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <utility>

namespace nemi {

MotionValue::MotionValue(const DesignContext& design, double value, std::function<void()> moved)
    : design_(design)
    , moved_(std::move(moved))
    , timeline_(design.timers())
    , value_(value)
    , target_(value)
{
}

void MotionValue::moveTo(double target, NemiMotion motion)
{
    moveTo(target, motionCurve(motion, design_.accessibility().reducesMotion()));
}

void MotionValue::moveTo(double target, const MotionCurve& curve)
{
    if (target == target_) {
        return;
    }
    target_ = target;
    const double from = value_;
    timeline_.start(curve, [this, from, target](double progress) { set(from + (target - from) * progress); });
}

void MotionValue::setAt(double value)
{
    timeline_.stop();
    target_ = value;
    set(value);
}

void MotionValue::set(double value)
{
    if (value == value_) {
        return;
    }
    value_ = value;
    if (moved_) {
        moved_();
    }
}

} // namespace nemi
