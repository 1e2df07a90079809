#include "overlay/FrameClock.h"

#include "support/overlay/ManualDisplayLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace nemi {
namespace {

using test::ManualDisplayLink;
using test::ManualFrames;

struct Frame {
    double now;
    double dt;
    bool operator==(const Frame&) const = default;
};

class FrameClockTest : public ::testing::Test {
protected:
    FrameClockTest()
        : clock(std::make_unique<ManualDisplayLink>(frames), [this](double now, double dt) { seen.push_back({now, dt}); })
    {
    }

    std::shared_ptr<ManualFrames> frames = std::make_shared<ManualFrames>();
    std::vector<Frame> seen;
    FrameClock clock;
};

TEST_F(FrameClockTest, FirstFrameSeesOneIntervalThenTheTimeBetweenTargets)
{
    ASSERT_TRUE(frames->frame(10.0, 10.016));
    ASSERT_TRUE(frames->frame(10.016, 10.033));
    ASSERT_TRUE(frames->frame(10.033, 10.05));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_DOUBLE_EQ(seen[0].now, 10.016);
    EXPECT_NEAR(seen[0].dt, 0.016, 1e-12);
    EXPECT_NEAR(seen[1].dt, 0.017, 1e-12);
    EXPECT_NEAR(seen[2].dt, 0.017, 1e-12);
}

TEST_F(FrameClockTest, ResumingAfterAPauseNeverReportsThePause)
{
    frames->frame(1.0, 1.016);
    clock.setPaused(true);
    EXPECT_TRUE(frames->paused);
    EXPECT_FALSE(frames->frame(1.016, 1.033)) << "a paused link delivers nothing";
    clock.setPaused(false);
    EXPECT_FALSE(frames->paused);

    frames->frame(30.0, 30.0166);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].dt, 0.0166, 1e-12);
}

TEST_F(FrameClockTest, PausingIntoTheCurrentStateKeepsTheLastFrame)
{
    frames->frame(1.0, 1.0);
    clock.setPaused(false);
    frames->frame(1.0, 1.5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[1].dt, 0.5) << "the previous target still counts";
}

TEST_F(FrameClockTest, AFrameWhoseTargetGoesBackwardsOrIsNotANumberHasNoLength)
{
    frames->frame(5.0, 5.0);
    frames->frame(4.0, 4.9);
    frames->frame(5.0, std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].dt, 0.0);
    EXPECT_EQ(seen[2].dt, 0.0);
}

TEST_F(FrameClockTest, RateChangesReachTheLinkOnlyWhenTheRateChanges)
{
    ASSERT_EQ(frames->ranges.size(), 1u);
    EXPECT_EQ(frames->ranges[0], (FrameRateRange{30, 60, 60}));
    EXPECT_EQ(clock.rate(), 60.0f);

    clock.setRate(60);
    EXPECT_EQ(frames->ranges.size(), 1u);
    clock.setRate(120);
    clock.setRate(120);
    clock.setRate(30);
    ASSERT_EQ(frames->ranges.size(), 3u);
    EXPECT_EQ(frames->ranges[1], (FrameRateRange{60, 120, 120}));
    EXPECT_EQ(frames->ranges[2], (FrameRateRange{24, 30, 30}));
    EXPECT_EQ(clock.rate(), 30.0f);
}

TEST(FrameRateRange, FastRatesMaySinkTo60AndCalmOnesToHalfButNotUnder24)
{
    const std::pair<float, FrameRateRange> cases[] = {
        {30, {24, 30, 30}},
        {40, {24, 40, 40}},
        {60, {30, 60, 60}},
        {90, {45, 90, 90}},
        {100, {60, 100, 100}},
        {120, {60, 120, 120}},
    };
    for (const auto& [rate, range] : cases) {
        EXPECT_EQ(FrameRateRange::forRate(rate), range) << rate;
    }
}

TEST_F(FrameClockTest, InvalidatingStopsFramesAndDropsTheLink)
{
    clock.invalidate();
    EXPECT_TRUE(frames->invalidated);
    EXPECT_TRUE(frames->destroyed);
    EXPECT_FALSE(frames->frame(1.0, 1.016));
    clock.setRate(120);
    clock.setPaused(true);
    EXPECT_EQ(frames->ranges.size(), 1u);
}

TEST(FrameClock, AFrameMayDropItsOwnClock)
{
    auto frames = std::make_shared<ManualFrames>();
    std::unique_ptr<FrameClock> clock;
    int calls = 0;
    clock = std::make_unique<FrameClock>(std::make_unique<ManualDisplayLink>(frames), [&](double, double) {
        ++calls;
        clock->invalidate();
        clock.reset();
    });
    EXPECT_TRUE(frames->frame(1.0, 1.016));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(frames->destroyed);
}

} // namespace
} // namespace nemi
