#include "core/pet/OverlayChannel.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

OverlayChannel primedChannel(std::uint64_t seed = 3)
{
    OverlayChannel channel(OverlayTiming{}, SeededGenerator(seed));
    channel.advance(0, true);
    return channel;
}

TEST(OverlayChannel, FirstAdvanceDrawsThreeDueTimesInOrderAndStartsNothing)
{
    OverlayChannel channel(OverlayTiming{}, SeededGenerator(11));
    SeededGenerator mirror(11);
    channel.advance(0, true);
    EXPECT_FALSE(channel.active.has_value());
    EXPECT_DOUBLE_EQ(channel.due.at(OverlayGesture::blink), mirror.range({2.2, 6.0}));
    EXPECT_DOUBLE_EQ(channel.due.at(OverlayGesture::earTwitch), mirror.range({9.0, 20.0}));
    EXPECT_DOUBLE_EQ(channel.due.at(OverlayGesture::tailFlick), mirror.range({12.0, 28.0}));
    EXPECT_EQ(channel.rng, mirror);
}

TEST(OverlayChannel, MostOverdueStartsAndTheOtherFollowsWhenItEnds)
{
    OverlayChannel channel = primedChannel();
    channel.due[OverlayGesture::blink] = 0.01;
    channel.due[OverlayGesture::earTwitch] = 0.005;
    SeededGenerator mirror = channel.rng;
    channel.advance(0.01, true);
    ASSERT_EQ(channel.active, OverlayGesture::earTwitch);
    EXPECT_DOUBLE_EQ(channel.duration, mirror.range({0.25, 0.4}));
    EXPECT_DOUBLE_EQ(channel.due.at(OverlayGesture::earTwitch), mirror.range({9.0, 20.0}));

    const double duration = channel.duration;
    double played = 0;
    while (played + 0.01 < duration - 1e-12) {
        channel.advance(0.01, true);
        played += 0.01;
        ASSERT_EQ(channel.active, OverlayGesture::earTwitch);
    }
    channel.advance(0.01, true);
    EXPECT_EQ(channel.active, OverlayGesture::blink);
}

TEST(OverlayChannel, TieGoesToTheEarlierGesture)
{
    OverlayChannel channel = primedChannel();
    channel.due[OverlayGesture::blink] = -1;
    channel.due[OverlayGesture::earTwitch] = -1;
    channel.due[OverlayGesture::tailFlick] = -1;
    channel.advance(0.01, true);
    EXPECT_EQ(channel.active, OverlayGesture::blink);
}

TEST(OverlayChannel, DisallowedStopsAtOnceAndClocksKeepRunning)
{
    OverlayChannel channel = primedChannel();
    channel.due[OverlayGesture::blink] = 0;
    channel.advance(0.01, true);
    ASSERT_EQ(channel.active, OverlayGesture::blink);
    const double tail = channel.due.at(OverlayGesture::tailFlick);
    const SeededGenerator before = channel.rng;
    channel.due[OverlayGesture::earTwitch] = 0.5;
    channel.advance(1, false);
    EXPECT_FALSE(channel.active.has_value());
    EXPECT_DOUBLE_EQ(channel.due.at(OverlayGesture::tailFlick), tail - 1);
    EXPECT_EQ(channel.rng, before);
    channel.advance(0.01, true);
    EXPECT_EQ(channel.active, OverlayGesture::earTwitch);
}

TEST(OverlayChannel, GestureEndsWhenSummedStepsReachItsDuration)
{
    OverlayChannel channel = primedChannel();
    channel.active = OverlayGesture::tailFlick;
    channel.duration = 0.3;
    channel.elapsed = 0;
    channel.due[OverlayGesture::blink] = 100;
    channel.due[OverlayGesture::earTwitch] = 100;
    channel.due[OverlayGesture::tailFlick] = 100;
    channel.advance(0.1, true);
    channel.advance(0.1, true);
    EXPECT_EQ(channel.active, OverlayGesture::tailFlick);
    EXPECT_NEAR(channel.progress(), 2.0 / 3.0, 1e-12);
    channel.advance(0.1, true);
    EXPECT_FALSE(channel.active.has_value());
    EXPECT_EQ(channel.progress(), 0);
}

} // namespace
} // namespace nemi
