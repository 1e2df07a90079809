#include "overlay/EngineDriver.h"

#include <algorithm>
#include <utility>

namespace nemi {

EngineDriver::EngineDriver(PetEngine engine, FixedStepper stepper, DragFollowSettings follow)
    : engine_(std::move(engine))
    , stepper_(stepper)
    , follow_(follow)
    , previousSnapshot_(engine_.snapshot())
    , latestSnapshot_(previousSnapshot_)
    , drawnSnapshot_(previousSnapshot_)
    , displayFeet_(drawnSnapshot_.feet)
{
}

void EngineDriver::advance(const EngineInput& frame, double dt, const std::vector<Surface>& surfaces,
    const std::vector<ScreenDesc>& screens)
{
    adoptExternalChanges();
    const StepPlan plan = stepper_.advance(dt);
    lastPlan_ = plan;
    tapped_ = false;
    if (plan.count >= 1) {
        stepInputs(frame, plan.count, stepper_.step(), pointerEvents_.takeAll(), stepInputs_);
        for (const EngineInput& input : stepInputs_) {
            std::swap(previousSnapshot_, latestSnapshot_);
            latestSnapshot_ = engine_.step(stepper_.step(), surfaces, screens, input);
            tapped_ = tapped_ || latestSnapshot_.tapped;
        }
    }
    drawnSnapshot_ = FixedStepper::interpolate(previousSnapshot_, latestSnapshot_, plan.alpha);
    displayFeet_ =
        follow_.advance(dt, drawnSnapshot_.phase == PetPhase::dragged, drawnSnapshot_.feet, plan.count > 0);
}

void EngineDriver::adoptExternalChanges()
{
    if (engine_.snapshot() == latestSnapshot_) {
        return;
    }
    previousSnapshot_ = latestSnapshot_ = drawnSnapshot_ = engine_.snapshot();
    follow_.reset();
    displayFeet_ = drawnSnapshot_.feet;
}

void EngineDriver::press(Vec2 at, double time)
{
    pointerDown_ = true;
    pointerEvents_.push({PointerEventKind::down, at, time, true});
}

void EngineDriver::drag(Vec2 at, double time)
{
    pointerDown_ = true;
    pointerEvents_.push({PointerEventKind::drag, at, time});
}

void EngineDriver::release(Vec2 at, double time)
{
    pointerDown_ = false;
    pointerEvents_.push({PointerEventKind::up, at, time});
}

void EngineDriver::dropPointer()
{
    pointerEvents_.clear();
    pointerDown_ = false;
}

void EngineDriver::stepInputs(const EngineInput& frame, std::int64_t count, double step,
    std::vector<PointerEvent> events, std::vector<EngineInput>& inputs)
{
    inputs.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t k = 0; k < count; ++k) {
        EngineInput& input = inputs[static_cast<std::size_t>(k)];
        input = frame;
        input.now = frame.now - step * static_cast<double>(count - 1 - k);
        if (k == 0) {
            input.pointerEvents = std::move(events);
        } else {
            input.pointerEvents.clear();
        }
    }
}

} // namespace nemi
