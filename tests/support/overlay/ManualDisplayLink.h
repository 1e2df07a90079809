#pragma once

#include "overlay/DisplayLink.h"

#include <memory>
#include <vector>

namespace nemi::test {

// What a test sees of a manual display link; it outlives the link, so a test
// can still look after the clock that owned the link dropped it.
struct ManualFrames {
    std::vector<FrameRateRange> ranges;
    bool paused = false;
    bool invalidated = false;
    bool destroyed = false;
    DisplayLink::Action action;

    // Delivers one frame unless the link is paused, invalidated or gone;
    // says whether it did.
    bool frame(double timestamp, double targetTimestamp);
};

// A display link whose frames the test delivers by hand.
class ManualDisplayLink final : public DisplayLink {
public:
    explicit ManualDisplayLink(std::shared_ptr<ManualFrames> frames);
    ~ManualDisplayLink() override;

    void setAction(Action action) override;
    void setPreferredRange(FrameRateRange range) override;
    bool isPaused() const override;
    void setPaused(bool paused) override;
    void invalidate() override;

private:
    std::shared_ptr<ManualFrames> frames_;
};

} // namespace nemi::test
