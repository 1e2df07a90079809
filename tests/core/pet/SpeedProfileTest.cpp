#include "core/pet/PetConfig.h"
#include "core/pet/SpeedProfile.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(SpeedProfile, GaitProfilesFromTheConfiguration)
{
    const PetConfig config;
    const GaitProfile walk = config.profile(GaitKind::walk);
    EXPECT_EQ(walk.cruise, 110);
    EXPECT_EQ(walk.accel, 480);
    EXPECT_NEAR(walk.decel, 366.667, 1e-3);
    EXPECT_EQ(walk.jerk, 6000);
    EXPECT_EQ(config.profile(GaitKind::run), (GaitProfile{480, 1500, 1200, 18750}));

    PetConfig noStopTime;
    noStopTime.walkStopTime = 0;
    EXPECT_EQ(noStopTime.profile(GaitKind::walk).decel, 1800);
}

const SpeedProfile walking = SpeedProfile::of(PetConfig().profile(GaitKind::walk));

TEST(SpeedProfile, AStopEndsAtRestExactlyAsTheDecelerationDoes)
{
    const auto stop = walking.stop(110, 0, 300);
    ASSERT_TRUE(stop.has_value());
    // Integrate the planned deceleration and compare with the closed form.
    double v = 110;
    double x = 0;
    const double dt = 1e-5;
    for (double t = 0; t < stop->totalTime(); t += dt) {
        double decel;
        if (t <= stop->rampIn)
            decel = stop->startDecel + stop->rampJerk * t;
        else if (t <= stop->rampIn + stop->hold)
            decel = stop->peak;
        else
            decel = stop->peak - stop->jerk * (t - stop->rampIn - stop->hold);
        x += v * dt;
        v -= decel * dt;
    }
    EXPECT_NEAR(v, 0, 0.05);
    EXPECT_NEAR(x, stop->distance(), 0.05);
    EXPECT_FALSE(walking.stop(110, 0, 0).has_value());
    EXPECT_FALSE(walking.stop(-1, 0, 100).has_value());
    // Too gentle a peak cannot stop before the ramps alone overshoot.
    EXPECT_FALSE(walking.stop(1, 0, 1000).has_value());
}

TEST(SpeedProfile, StopPlanFitsTheRoom)
{
    const auto hardest = walking.hardestStop(110, 0, 366.667);
    ASSERT_TRUE(hardest.has_value());

    const auto cramped = walking.stopPlan(110, 0, 0, 366.667);
    ASSERT_TRUE(cramped.has_value());
    EXPECT_FALSE(cramped->exact);
    EXPECT_EQ(cramped->stop, *hardest);

    const auto ample = walking.stopPlan(110, 0, 100, 366.667);
    ASSERT_TRUE(ample.has_value());
    EXPECT_TRUE(ample->exact);
    EXPECT_LT(ample->stop.peak, hardest->peak);
    EXPECT_LE(ample->stop.distance(), 100 + 1e-6);
    EXPECT_GT(ample->stop.distance(), 99.9);

    // Braking already harder than can be ramped away in time.
    EXPECT_FALSE(walking.hardestStop(1, -400, 366.667).has_value());
}

TEST(SpeedProfile, FollowingRespectsJerkAndDeceleration)
{
    const auto stop = walking.stop(110, 0, 300);
    ASSERT_TRUE(stop.has_value());
    const double dt = 1.0 / 120;
    EXPECT_NEAR(walking.follow(*stop, 0, dt), -walking.jerk * dt, 1e-9);
    EXPECT_GE(walking.follow(*stop, -366.0, stop->rampIn + 0.001), -walking.decel);
}

TEST(SpeedApproach, ReachesCruiseWithoutOvershootingTheJerk)
{
    const double dt = 1.0 / 120;
    SpeedApproach state{0, 0, 0};
    double previousAccel = 0;
    for (int i = 0; i < 240; ++i) {
        state = SpeedApproach::toward(state.speed, state.accel, 110, 480, 366.667, 6000, dt);
        EXPECT_LE(std::abs(state.accel - previousAccel), 6000 * dt + 1e-9);
        EXPECT_LE(state.accel, 480 + 1e-9);
        previousAccel = state.accel;
    }
    EXPECT_NEAR(state.speed, 110, 0.5);
    const SpeedApproach resting = SpeedApproach::toward(50, 0, 50, 480, 366, 6000, dt);
    EXPECT_EQ(resting.speed, 50);
    EXPECT_EQ(resting.accel, 0);
}

} // namespace
} // namespace nemi
