#pragma once

#include <functional>

namespace nemi {

// The frame rates a display link may run at; it aims for the preferred one.
struct FrameRateRange {
    float minimum = 0;
    float maximum = 0;
    float preferred = 0;

    // A fast rate may sink to 60; a calm one to half of itself, never under 24.
    static FrameRateRange forRate(float rate);

    bool operator==(const FrameRateRange&) const = default;
};

// A source of frames paced to a display. It runs from construction until it
// is invalidated; each frame reports when it began and when it will be shown
// (its target), both in media time. The action may destroy the link.
class DisplayLink {
public:
    using Action = std::function<void(double timestamp, double targetTimestamp)>;

    virtual ~DisplayLink() = default;

    // Set once by the owner before the first frame.
    virtual void setAction(Action action) = 0;
    virtual void setPreferredRange(FrameRateRange range) = 0;
    virtual bool isPaused() const = 0;
    virtual void setPaused(bool paused) = 0;
    // No frame arrives afterwards; every other call does nothing.
    virtual void invalidate() = 0;
};

} // namespace nemi
