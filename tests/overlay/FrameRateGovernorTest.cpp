#include "overlay/FrameRateGovernor.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(FrameRateGovernor, RaisesAtOnceAndLowersOnlyAfterThreeQuartersOfASecond)
{
    // Each row: the frame's time, the rate it asks for, the rate granted.
    const struct {
        double now;
        float wanted;
        float granted;
    } frames[] = {
        {0.0, 120, 120},
        {0.25, 30, 120},  // the hold starts here
        {0.5, 30, 120},
        {0.625, 60, 120}, // less than granted: the hold keeps running
        {0.75, 30, 120},
        {0.99, 30, 120},
        {1.0, 30, 30},    // 0.75 s after the first lower request
        {1.125, 60, 60},  // raising never waits
        {1.25, 30, 60},
        {1.5, 60, 60},    // asking for the granted rate ends the hold
        {1.625, 30, 60},
        {2.25, 30, 60},
        {2.375, 30, 30},
    };
    FrameRateGovernor governor;
    for (const auto& f : frames) {
        EXPECT_EQ(governor.update(f.wanted, f.now), f.granted) << "at " << f.now;
    }
}

TEST(FrameRateGovernor, TheRateGrantedAfterTheHoldIsWhatThatFrameAsksFor)
{
    FrameRateGovernor governor;
    governor.update(120, 0.0);
    governor.update(30, 0.1);
    EXPECT_EQ(governor.update(60, 0.9), 60.0f);
    EXPECT_FALSE(governor.lowerSince.has_value());
}

TEST(FrameRateGovernor, WakingRaisesAtOnceAndCancelsAPendingLowering)
{
    FrameRateGovernor governor;
    governor.update(30, 0.0);
    ASSERT_TRUE(governor.lowerSince.has_value());

    governor.wake(60);
    EXPECT_EQ(governor, (FrameRateGovernor{60, std::nullopt}));
    governor.wake(120);
    EXPECT_EQ(governor.rate, 120.0f);
    governor.wake(60);
    EXPECT_EQ(governor.rate, 120.0f) << "waking never lowers";

    governor.update(30, 5.0);
    EXPECT_EQ(governor.update(30, 5.74), 120.0f) << "the hold starts again after a wake";
}

} // namespace
} // namespace nemi
