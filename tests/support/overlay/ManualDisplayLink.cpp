#include "support/overlay/ManualDisplayLink.h"

namespace nemi::test {

bool ManualFrames::frame(double timestamp, double targetTimestamp)
{
    if (paused || invalidated || destroyed || !action) {
        return false;
    }
    // The action may destroy the link, and with it this copy's source.
    const auto act = action;
    act(timestamp, targetTimestamp);
    return true;
}

ManualDisplayLink::ManualDisplayLink(std::shared_ptr<ManualFrames> frames)
    : frames_(std::move(frames))
{
}

ManualDisplayLink::~ManualDisplayLink()
{
    frames_->destroyed = true;
    frames_->action = nullptr;
}

void ManualDisplayLink::setAction(Action action)
{
    frames_->action = std::move(action);
}

void ManualDisplayLink::setPreferredRange(FrameRateRange range)
{
    frames_->ranges.push_back(range);
}

bool ManualDisplayLink::isPaused() const
{
    return frames_->paused;
}

void ManualDisplayLink::setPaused(bool paused)
{
    frames_->paused = paused;
}

void ManualDisplayLink::invalidate()
{
    frames_->invalidated = true;
}

} // namespace nemi::test
