#include "overlay/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace nemi {

FrameRateRange FrameRateRange::forRate(float rate)
{
    const float minimum = rate >= 100 ? 60.0f : std::max(rate * 0.5f, 24.0f);
    return {minimum, rate, rate};
}

FrameClock::FrameClock(std::unique_ptr<DisplayLink> link, OnFrame onFrame)
    : link_(std::move(link))
    , onFrame_(std::move(onFrame))
{
    link_->setAction([this](double timestamp, double targetTimestamp) { tick(timestamp, targetTimestamp); });
    link_->setPreferredRange(FrameRateRange::forRate(rate_));
}

FrameClock::~FrameClock()
{
    invalidate();
}

void FrameClock::setRate(float rate)
{
    if (rate == rate_) {
        return;
    }
    rate_ = rate;
    if (link_) {
        link_->setPreferredRange(FrameRateRange::forRate(rate_));
    }
}

void FrameClock::setPaused(bool paused)
{
    if (link_ && link_->isPaused() == paused) {
        return;
    }
    if (link_) {
        link_->setPaused(paused);
    }
    last_.reset();
}

void FrameClock::invalidate()
{
    if (link_) {
        link_->invalidate();
        link_.reset();
    }
}

void FrameClock::tick(double timestamp, double targetTimestamp)
{
    const double dt = targetTimestamp - last_.value_or(timestamp);
    last_ = targetTimestamp;
    // The callback may drop this clock: nothing here runs after it.
    onFrame_(targetTimestamp, std::isnan(dt) || dt < 0 ? 0.0 : dt);
}

} // namespace nemi
