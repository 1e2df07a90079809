#include "ui/design/MotionTimeline.h"

#include <utility>

namespace nemi {

MotionTimeline::MotionTimeline(Timers& timers)
    : timers_(timers)
{
}

MotionTimeline::~MotionTimeline()
{
    stop();
}

void MotionTimeline::start(const MotionCurve& curve, std::function<void(double)> step, std::function<void()> done)
{
    stop();
    curve_ = curve;
    started_ = timers_.now();
    step_ = std::move(step);
    done_ = std::move(done);
    tick();
}

void MotionTimeline::stop()
{
    ++run_;
    if (frame_) {
        timers_.cancel(*frame_);
        frame_.reset();
    }
}

void MotionTimeline::tick()
{
    frame_.reset();
    const double elapsed = std::chrono::duration<double>(timers_.now() - started_).count();
    const bool last = elapsed >= curve_.seconds();
    const unsigned run = run_;
    // A step that starts another motion replaces the function it runs in.
    auto step = step_;
    step(last ? 1.0 : curve_.progress(elapsed));
    if (run != run_) {
        return;
    }
    if (!last) {
        frame_ = timers_.schedule(frameInterval, [this] { tick(); });
        return;
    }
    step_ = nullptr;
    if (auto done = std::exchange(done_, nullptr)) {
        ++run_;
        done();
    }
}

} // namespace nemi
