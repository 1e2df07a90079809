#pragma once

#include "core/design/NemiMotion.h"
#include "platform/Timers.h"

#include <chrono>
#include <functional>
#include <optional>

namespace nemi {

// Runs one motion at a time along its curve, a frame at a time on the
// design's timers, so that what moves with it can be stepped on a clock the
// caller controls. GUI thread only.
class MotionTimeline {
public:
    // About sixty frames a second.
    static constexpr std::chrono::milliseconds frameInterval{16};

    explicit MotionTimeline(Timers& timers);
    ~MotionTimeline();
    MotionTimeline(const MotionTimeline&) = delete;
    MotionTimeline& operator=(const MotionTimeline&) = delete;

    // Stops a running motion and starts this one: step hears the curve's
    // progress at once (0), at every frame, and 1 at the end, after which
    // done runs. Both may start or stop a motion; done may also destroy the
    // timeline.
    void start(const MotionCurve& curve, std::function<void(double progress)> step, std::function<void()> done = {});
    // Leaves the motion where it is; done does not run.
    void stop();
    bool isRunning() const { return frame_.has_value(); }

private:
    void tick();

    Timers& timers_;
    MotionCurve curve_;
    std::chrono::steady_clock::time_point started_;
    std::function<void(double)> step_;
    std::function<void()> done_;
    std::optional<Timers::Token> frame_;
    // Bumped by every start and stop, so a step that restarts or stops the
    // motion ends the frame that called it.
    unsigned run_ = 0;
};

} // namespace nemi
