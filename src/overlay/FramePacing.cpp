#include "overlay/FramePacing.h"

#include "overlay/DisplayLink.h"
#include "overlay/FrameRatePolicy.h"
#include "platform/PowerMode.h"

namespace nemi {

FramePacing::FramePacing(Settings settings, FrameClock::OnFrame onFrame)
    : settings_(std::move(settings))
    , onFrame_(std::move(onFrame))
{
}

FramePacing::~FramePacing()
{
    stop();
}

void FramePacing::start(QWidget* view)
{
    if (!settings_.runsClock) {
        return;
    }
    clock_ = std::make_unique<FrameClock>(settings_.makeDisplayLink(view), onFrame_);
    clock_->setRate(governor_.rate);
}

void FramePacing::stop()
{
    if (clock_) {
        clock_->invalidate();
        clock_.reset();
    }
}

void FramePacing::setPaused(bool paused)
{
    if (clock_) {
        clock_->setPaused(paused);
    }
}

void FramePacing::wake(float atLeast)
{
    governor_.wake(atLeast);
    if (clock_) {
        clock_->setRate(governor_.rate);
    }
}

void FramePacing::notePointerNearCat()
{
    pointerWakeUntil_ = settings_.eventClock() + pointerWake;
    wake(60);
}

float FramePacing::fastestRate(int displayMaxRate) const
{
    return FrameRatePolicy::fastRate(displayMaxRate, lowPower());
}

void FramePacing::pace(
    const PetSnapshot& snapshot, const OverlayFrame& frame, int displayMaxRate, bool hurrying, bool flying)
{
    if (!clock_) {
        return;
    }
    const FrameRatePolicy::Inputs inputs = FrameRatePolicy::inputsOf(snapshot, frame,
        {.lowPower = lowPower(),
            .pointerAwake = settings_.eventClock() < pointerWakeUntil_,
            .displayMaxRate = displayMaxRate,
            .hurrying = hurrying,
            .flying = flying});
    clock_->setRate(governor_.update(FrameRatePolicy::rate(inputs), frame.now));
}

bool FramePacing::lowPower() const
{
    return settings_.powerMode && settings_.powerMode->isLowPowerMode();
}

} // namespace nemi
