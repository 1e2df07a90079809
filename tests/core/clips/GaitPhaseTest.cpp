#include "core/clips/GaitPhase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemi {
namespace {

TEST(GaitPhase, FootfallsAreCleanedAndFramesWrap)
{
    EXPECT_EQ(GaitPhase(12, {6, 0, 6, 12, -1}).footfalls, (std::vector<int>{0, 6}));
    const GaitPhase empty(0, {3});
    EXPECT_EQ(empty.frameCount, 1);
    EXPECT_EQ(empty.footfalls, (std::vector<int>{0}));

    struct Case {
        double position;
        int frame;
    };
    for (const Case c : {Case{-0.5, 11}, Case{5.9999999995, 6}, Case{23.9999999995, 11}, Case{13.5, 1}, Case{0, 0}}) {
        GaitPhase gait(12, {0, 6});
        gait.position = c.position;
        EXPECT_EQ(gait.frameIndex(), c.frame) << c.position;
    }
}

TEST(GaitPhase, SevenPointsASecondKeepsEitherState)
{
    GaitPhase gait(12, {0});
    gait.sense(7);
    EXPECT_FALSE(gait.moving);
    gait.sense(8);
    EXPECT_TRUE(gait.moving);
    gait.sense(7);
    EXPECT_TRUE(gait.moving);
    gait.sense(5.9);
    EXPECT_FALSE(gait.moving);
}

TEST(GaitPhase, CadenceFollowsSpeedUpToTwiceThePaceThenEasesOff)
{
    // A 12-frame loop of 0.5 s made for 100 pt/s: a pass covers 50 points.
    struct Case {
        double ratio;
        double paces;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{4, std::tanh(2.0) + 2}}) {
        GaitPhase gait(12, {0, 6});
        const double speed = 100 * c.ratio;
        gait.walk(speed * 0.01, speed, 50, 0.5, 0.01);
        // The clip's own pace is 24 frames a second.
        EXPECT_NEAR(gait.position / 0.01 / 24, c.paces, 1e-9) << c.ratio;
    }
}

TEST(GaitPhase, BrakingAimsAtTheFootfallNearestTheStoppingDistance)
{
    GaitPhase gait(12, {0, 6});
    gait.position = 3;
    // Remaining distance worth 4 frames: 4 / 12 of a 60-point pass.
    gait.brake(0, 40, 0.5, 60);
    ASSERT_TRUE(gait.target);
    EXPECT_EQ(*gait.target, 6);
    EXPECT_EQ(gait.position, 3);
    // Covering the whole remaining distance lands on the footfall.
    gait.brake(20, 0, 0, 60);
    EXPECT_EQ(gait.position, 6);
}

TEST(GaitPhase, FinishingRunsOnToTheNextFootfallAtTheLoopsPace)
{
    GaitPhase planted(12, {6});
    planted.position = 6;
    planted.finish(0.1, 0.5);
    EXPECT_EQ(planted.position, 6);
    EXPECT_FALSE(planted.target);

    GaitPhase between(12, {0, 6});
    between.position = 6.5;
    between.finish(0.1, 0.5);
    EXPECT_NEAR(between.position, 8.9, 1e-9);
    EXPECT_EQ(between.target, 12);
    between.finish(1, 0.5);
    EXPECT_EQ(between.position, 12);
    EXPECT_FALSE(between.target);
    EXPECT_EQ(between.frameIndex(), 0);
}

} // namespace
} // namespace nemi
