#include "overlay/FramePacing.h"

#include "core/pet/PetSnapshot.h"

#include "support/overlay/ManualDisplayLink.h"
#include "support/platform/FakeMotionSettings.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::ManualDisplayLink;
using test::ManualFrames;

// The pacing over a manual display link, with the event clock and the power
// mode in fields a test changes.
struct PacingFixture {
    explicit PacingFixture(bool runsClock = true)
        : pacing({.runsClock = runsClock,
                     .makeDisplayLink = [this](QWidget*) { return std::make_unique<ManualDisplayLink>(frames); },
                     .powerMode = &power,
                     .eventClock = [this] { return clock; }},
            [](double, double) {})
    {
    }

    // The frame at `now` (the event clock reads the same), after the engine left `snapshot`.
    void pace(double now, const PetSnapshot& snapshot = {})
    {
        clock = now;
        pacing.pace(snapshot, {.now = now, .screens = screens, .surfaces = surfaces, .alpha = 1}, 120, false, false);
    }
    float linkRate() const { return frames->ranges.empty() ? 0 : frames->ranges.back().preferred; }

    std::shared_ptr<ManualFrames> frames = std::make_shared<ManualFrames>();
    test::FakePowerMode power;
    double clock = 0;
    const std::vector<ScreenDesc> screens;
    const std::vector<Surface> surfaces;
    FramePacing pacing;
};

TEST(FramePacing, ThePointerNearTheCatRaisesTheRateAtOnceAndHoldsItForASecond)
{
    PacingFixture f;
    f.pacing.start(nullptr);
    f.pace(0);
    f.pace(1);
    ASSERT_EQ(f.linkRate(), 30) << "a cat standing still settles to 30 after 0.75 s";

    f.pacing.notePointerNearCat();
    EXPECT_EQ(f.linkRate(), 60) << "at once, not at the next frame";
    f.pace(1.9);
    f.pace(1.99);
    EXPECT_EQ(f.linkRate(), 60) << "the pointer keeps the rate up for a second";
    f.pace(2.05);
    f.pace(2.75);
    EXPECT_EQ(f.linkRate(), 60) << "then the governor waits 0.75 s before it lowers";
    f.pace(2.85);
    EXPECT_EQ(f.linkRate(), 30);
}

TEST(FramePacing, AHeldCatRunsAtTheDisplaysFastRateButSixtyInLowPower)
{
    PetSnapshot held;
    held.phase = PetPhase::dragged;
    for (const bool lowPower : {false, true}) {
        PacingFixture f;
        f.power.lowPower = lowPower;
        f.pacing.start(nullptr);
        f.pace(0, held);
        EXPECT_EQ(f.linkRate(), lowPower ? 60 : 120) << "low power " << lowPower;
        EXPECT_EQ(f.pacing.fastestRate(144), lowPower ? 60 : 120) << "low power " << lowPower;
    }
}

TEST(FramePacing, AClockStartsAtTheRateGrantedBeforeItAndStopsForGood)
{
    PacingFixture off(false);
    off.pacing.start(nullptr);
    EXPECT_EQ(off.pacing.clock(), nullptr) << "no clock is ever made";
    off.pacing.wake(90);
    EXPECT_EQ(off.pacing.governor().rate, 90) << "the grant still holds for a later clock";

    PacingFixture f;
    f.pacing.wake(90);
    f.pacing.start(nullptr);
    ASSERT_NE(f.pacing.clock(), nullptr);
    EXPECT_EQ(f.linkRate(), 90);
    f.pacing.setPaused(true);
    EXPECT_TRUE(f.frames->paused);
    f.pacing.stop();
    EXPECT_EQ(f.pacing.clock(), nullptr);
    EXPECT_TRUE(f.frames->invalidated) << "the link delivers nothing after the clock went";
}

} // namespace
} // namespace nemi
