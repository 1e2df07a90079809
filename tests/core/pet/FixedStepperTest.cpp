#include "core/pet/FixedStepper.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

FixedStepper overlayStepper()
{
    return FixedStepper(1.0 / 120, 0.25);
}

TEST(FixedStepper, CutsFrameTimeIntoWholeSteps)
{
    FixedStepper stepper = overlayStepper();
    EXPECT_EQ(stepper.maxSubsteps(), 30);
    const StepPlan twoSteps = stepper.advance(1.0 / 60);
    EXPECT_EQ(twoSteps.count, 2);
    EXPECT_NEAR(twoSteps.alpha, 0, 1e-9);
    EXPECT_FALSE(twoSteps.truncated);
}

TEST(FixedStepper, CarriesTheRemainder)
{
    FixedStepper stepper = overlayStepper();
    StepPlan plan = stepper.advance(0.004);
    EXPECT_EQ(plan.count, 0);
    EXPECT_NEAR(stepper.carry(), 0.004, 1e-12);
    EXPECT_NEAR(plan.alpha, 0.48, 1e-9);
    plan = stepper.advance(0.004);
    EXPECT_EQ(plan.count, 0);
    EXPECT_NEAR(plan.alpha, 0.96, 1e-9);
    plan = stepper.advance(0.004);
    EXPECT_EQ(plan.count, 1);
    EXPECT_NEAR(stepper.carry(), 0.0036667, 1e-7);
    EXPECT_NEAR(plan.alpha, 0.44, 1e-9);
}

TEST(FixedStepper, BacklogLimit)
{
    FixedStepper stalled = overlayStepper();
    EXPECT_EQ(stalled.advance(1.0), (StepPlan{30, 1, true}));
    EXPECT_EQ(stalled.carry(), 0);

    FixedStepper atLimit = overlayStepper();
    const StepPlan plan = atLimit.advance(0.25);
    EXPECT_EQ(plan.count, 30);
    EXPECT_FALSE(plan.truncated);

    FixedStepper huge = overlayStepper();
    EXPECT_EQ(huge.advance(1e300), (StepPlan{30, 1, true}));
}

TEST(FixedStepper, BadFrameTimesAdvanceNothing)
{
    for (const double bad : {-0.5, 0.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        FixedStepper stepper = overlayStepper();
        stepper.advance(0.004);
        const StepPlan plan = stepper.advance(bad);
        EXPECT_EQ(plan.count, 0) << bad;
        EXPECT_NEAR(stepper.carry(), 0.004, 1e-12) << bad;
        EXPECT_NEAR(plan.alpha, 0.48, 1e-9) << bad;
    }
}

TEST(FixedStepper, StepZeroNeverRuns)
{
    for (const double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        FixedStepper stepper(step, 0.25);
        EXPECT_EQ(stepper.advance(1.0), (StepPlan{0, 1, false})) << step;
        EXPECT_EQ(stepper.maxSubsteps(), 0) << step;
    }
    FixedStepper unbounded(1e-300, 1e300);
    EXPECT_EQ(unbounded.maxSubsteps(), 0);
}

PetSnapshot standingAt(double x)
{
    PetSnapshot snapshot;
    snapshot.feet = {x, 0};
    snapshot.velocity = {x * 2, 0};
    snapshot.hopOffset = x / 10;
    snapshot.dragTilt = x / 100;
    snapshot.surfaceId = QStringLiteral("floor-1");
    return snapshot;
}

TEST(FixedStepper, InterpolatesOnlyContinuousMoves)
{
    const PetSnapshot prev = standingAt(100);
    const PetSnapshot near = standingAt(110);
    const PetSnapshot blended = FixedStepper::interpolate(prev, near, 0.5);
    EXPECT_EQ(blended.feet, (Vec2{105, 0}));
    EXPECT_EQ(blended.velocity, (Vec2{210, 0}));
    EXPECT_DOUBLE_EQ(blended.hopOffset, 10.5);
    EXPECT_DOUBLE_EQ(blended.dragTilt, 1.05);

    EXPECT_EQ(FixedStepper::interpolate(prev, standingAt(160), 0.5), standingAt(160));
    EXPECT_EQ(FixedStepper::interpolate(prev, near, 1.7), near);

    PetSnapshot cut = near;
    cut.discontinuity = true;
    PetSnapshot dragged = near;
    dragged.phase = PetPhase::dragged;
    PetSnapshot otherSurface = near;
    otherSurface.surfaceId = QStringLiteral("floor-2");
    PetSnapshot turned = near;
    turned.facing = Facing::left;
    for (const PetSnapshot& cur : {cut, dragged, otherSurface, turned})
        EXPECT_EQ(FixedStepper::interpolate(prev, cur, 0.5), cur);
    EXPECT_EQ(FixedStepper::interpolate(dragged, near, 0.5), near);
}

TEST(FixedStepper, NegativeAlphaDrawsThePreviousMotion)
{
    const PetSnapshot prev = standingAt(100);
    PetSnapshot cur = standingAt(110);
    cur.landingImpact = 42;
    const PetSnapshot drawn = FixedStepper::interpolate(prev, cur, -1);
    EXPECT_EQ(drawn.feet, prev.feet);
    EXPECT_EQ(drawn.velocity, prev.velocity);
    EXPECT_EQ(drawn.hopOffset, prev.hopOffset);
    EXPECT_EQ(drawn.dragTilt, prev.dragTilt);
    EXPECT_EQ(drawn.landingImpact, 42);
    EXPECT_EQ(FixedStepper::interpolate(prev, cur, std::numeric_limits<double>::quiet_NaN()), cur);
}

} // namespace
} // namespace nemi
