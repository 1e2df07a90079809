#pragma once

#include "overlay/FrameClock.h"
#include "overlay/FrameRateGovernor.h"
#include "overlay/OverlayFrame.h"

#include <functional>
#include <memory>

class QWidget;

namespace nemi {

class DisplayLink;
class PowerMode;
struct PetSnapshot;

// How fast the cat's frames come: the frame clock on the renderer's view,
// the governor that grants the rate the cat's state deserves, and the
// pointer near the cat keeping the rate up for a second. Main thread only.
class FramePacing {
public:
    struct Settings {
        // With false no frame clock is ever made.
        bool runsClock = true;
        std::function<std::unique_ptr<DisplayLink>(QWidget* view)> makeDisplayLink;
        // Never low power when absent.
        const PowerMode* powerMode = nullptr;
        // Media time in seconds, the frames' time base.
        std::function<double()> eventClock;
    };

    // Seconds a pointer near the cat keeps the frame rate up.
    static constexpr double pointerWake = 1.0;

    // onFrame: each frame's target time and the seconds since the previous one.
    FramePacing(Settings settings, FrameClock::OnFrame onFrame);
    FramePacing(const FramePacing&) = delete;
    FramePacing& operator=(const FramePacing&) = delete;
    ~FramePacing();

    // A clock on that view at the granted rate.
    void start(QWidget* view);
    void stop();
    void setPaused(bool paused);

    // Raises the granted rate at once.
    void wake(float atLeast);
    void notePointerNearCat();
    // The display's fast rate: its maximum within 60...120, 60 in low-power mode.
    float fastestRate(int displayMaxRate) const;
    // After a frame: the rate for the cat's state in the snapshot the engine
    // left, on a display of that rate, hurrying or with batted icons flying.
    void pace(const PetSnapshot& snapshot, const OverlayFrame& frame, int displayMaxRate, bool hurrying, bool flying);

    const FrameRateGovernor& governor() const { return governor_; }
    FrameClock* clock() const { return clock_.get(); }

private:
    bool lowPower() const;

    Settings settings_;
    FrameClock::OnFrame onFrame_;
    std::unique_ptr<FrameClock> clock_;
    FrameRateGovernor governor_;
    double pointerWakeUntil_ = 0;
};

} // namespace nemi
