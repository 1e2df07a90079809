#include "core/pet/MotionCapabilities.h"
#include "core/pet/PetConfig.h"
#include "core/pet/PetPhase.h"
#include "core/pet/PetSnapshot.h"
#include "core/pet/PlannedJump.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

TEST(PetConfig, LandingHoldGrowsWithImpact)
{
    const PetConfig config;
    const struct {
        double impact;
        double hold;
    } cases[] = {
        {0, 0.2},
        {450, 0.2},
        {1350, 0.425},
        {2250, 0.65},
        {9000, 0.65},
        {std::numeric_limits<double>::quiet_NaN(), 0.2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(config.landingHold(c.impact), c.hold, 1e-12) << c.impact;

    PetConfig noRange;
    noRange.landHoldRange = 0;
    EXPECT_NEAR(noRange.landingHold(450.001), 0.65, 1e-12);
    EXPECT_EQ(config.minStandWidth(), 120);
}

TEST(PetConfig, ScalingTouchesLengthsAndSpeedsOnly)
{
    const PetConfig config;
    EXPECT_EQ(config.scaled(1), config);
    const PetConfig doubled = config.scaled(2);
    EXPECT_EQ(doubled.catWidth, 160);
    EXPECT_EQ(doubled.walkSpeed, 220);
    EXPECT_EQ(doubled.hop.apex, 60);
    EXPECT_EQ(doubled.wander.minRoom, 120);
    EXPECT_EQ(doubled.chaseStandoff, 88);
    EXPECT_EQ(doubled.gravity, config.gravity);
    EXPECT_EQ(doubled.walkAcceleration, config.walkAcceleration);
    EXPECT_EQ(doubled.throwMaxSpeed, config.throwMaxSpeed);
    EXPECT_EQ(doubled.hop.share, config.hop.share);
    EXPECT_EQ(doubled.wander.minDistance, config.wander.minDistance);
    EXPECT_EQ(doubled.dragSwing, config.dragSwing);

    for (const double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(config.scaled(bad), config) << bad;
}

TEST(PlannedJump, ProgressIsClamped)
{
    EXPECT_EQ((PlannedJump{0, 5}).progress(), 1);
    EXPECT_EQ((PlannedJump{2, -1}).progress(), 0);
    EXPECT_EQ((PlannedJump{2, 3}).progress(), 1);
    EXPECT_EQ((PlannedJump{2, 0.5}).progress(), 0.25);
}

TEST(EngineValues, UnknownCapabilitiesDifferFromNoCapabilities)
{
    EXPECT_NE(MotionCapabilities::none(), MotionCapabilities{});
    EXPECT_TRUE(isPhysical(PetPhase::falling));
    EXPECT_FALSE(isPhysical(PetPhase::walking));
    EXPECT_EQ(fromRaw<PetPhase>(QStringLiteral("thrown")), PetPhase::thrown);

    PetSnapshot a;
    PetSnapshot b = a;
    b.discontinuity = true;
    EXPECT_NE(a, b);
}

} // namespace
} // namespace nemi
