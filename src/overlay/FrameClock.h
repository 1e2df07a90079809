#pragma once

#include "overlay/DisplayLink.h"

#include <functional>
#include <memory>
#include <optional>

namespace nemi {

// Turns a display link into one onFrame(now, dt) call per displayed frame.
// dt is the time between the targets of two frames; the first frame after
// construction or after a pause sees one frame interval, never the pause.
class FrameClock {
public:
    using OnFrame = std::function<void(double now, double dt)>;

    // The link starts at 60 frames a second.
    FrameClock(std::unique_ptr<DisplayLink> link, OnFrame onFrame);
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    ~FrameClock();

    float rate() const { return rate_; }
    // The link is reconfigured only when the rate really changes.
    void setRate(float rate);

    void setPaused(bool paused);

    // Stops the link for good; owners call it before they drop the clock.
    void invalidate();

private:
    void tick(double timestamp, double targetTimestamp);

    std::unique_ptr<DisplayLink> link_;
    std::optional<double> last_;
    OnFrame onFrame_;
    float rate_ = 60;
};

} // namespace nemi
