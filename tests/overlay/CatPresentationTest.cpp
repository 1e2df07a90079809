#include "overlay/CatPresentation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemi {
namespace {

PetSnapshot hopping(LocomotionState locomotion)
{
    PetSnapshot s;
    s.animation = AnimationName::hop;
    s.locomotion = locomotion;
    return s;
}

TEST(CatPresentation, AWalkingCatShowsItsGaitAndAHopIsShownAsIdle)
{
    struct Case {
        PetPhase phase;
        bool coasting;
        AnimationName animation;
        PersonalityState personality;
        AnimationName shown;
    };
    const Case cases[] = {
        {PetPhase::walking, false, AnimationName::chaseCursor, PersonalityState::idle, AnimationName::chaseCursor},
        {PetPhase::walking, false, AnimationName::run, PersonalityState::idle, AnimationName::run},
        {PetPhase::walking, false, AnimationName::idle, PersonalityState::idle, AnimationName::walk},
        {PetPhase::walking, false, AnimationName::idle, PersonalityState::run, AnimationName::run},
        {PetPhase::walking, true, AnimationName::sit, PersonalityState::idle, AnimationName::sit},
        {PetPhase::standing, false, AnimationName::hop, PersonalityState::idle, AnimationName::idle},
        {PetPhase::falling, false, AnimationName::falling, PersonalityState::idle, AnimationName::falling},
    };
    for (const Case& c : cases) {
        PetSnapshot s;
        s.phase = c.phase;
        s.coasting = c.coasting;
        s.animation = c.animation;
        s.personality = c.personality;
        EXPECT_EQ(CatPresentation::visibleAnimation(s), c.shown) << rawValue(c.animation).toStdString();
    }
}

TEST(CatPresentation, TheHopStageIsPresentOnlyWhileTheHopCrouchesFliesOrLands)
{
    EXPECT_EQ(CatPresentation::hopStage(hopping(LocomotionState::crouch)), HopStage::crouch);
    EXPECT_EQ(CatPresentation::hopStage(hopping(LocomotionState::air)), HopStage::air);
    EXPECT_EQ(CatPresentation::hopStage(hopping(LocomotionState::land)), HopStage::land);
    EXPECT_FALSE(CatPresentation::hopStage(hopping(LocomotionState::idle)));

    PetSnapshot jump = hopping(LocomotionState::air);
    jump.animation = AnimationName::jumpAir;
    jump.jump = JumpIntent{0.4, 0.2, {}};
    EXPECT_FALSE(CatPresentation::hopStage(jump)) << "an ordinary jump has no hop stage";
    EXPECT_EQ(CatPresentation::motion(jump, HopSettings{}, 3600).jumpProgress, 0.4);
}

TEST(CatPresentation, AHopsVerticalSpeedRunsFromItsLaunchSpeedToMinusItOverTheFlight)
{
    const HopSettings hop;
    const double gravity = 3600;
    const double launch = 4 * hop.apex / hop.airtime(gravity);

    PetSnapshot air = hopping(LocomotionState::air);
    air.velocity = {50, -7};
    EXPECT_DOUBLE_EQ(CatPresentation::motion(air, hop, gravity).velocity.y, launch) << "no planned jump";
    air.plannedJump = PlannedJump{0.4, 0.2};
    const CatMotion half = CatPresentation::motion(air, hop, gravity);
    EXPECT_NEAR(half.velocity.y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(half.velocity.x, 50);
    EXPECT_EQ(half.plannedJumpProgress, 0.5);
    air.plannedJump = PlannedJump{0.4, 0.4};
    EXPECT_DOUBLE_EQ(CatPresentation::motion(air, hop, gravity).velocity.y, -launch);
    air.plannedJump = PlannedJump{0, 0};
    EXPECT_EQ(CatPresentation::motion(air, hop, gravity).plannedJumpProgress, 1.0);

    PetSnapshot land = hopping(LocomotionState::land);
    land.velocity = {0, -7};
    const CatMotion landing = CatPresentation::motion(land, hop, gravity);
    EXPECT_DOUBLE_EQ(landing.landingImpact, launch);
    EXPECT_DOUBLE_EQ(landing.velocity.y, -7);
    EXPECT_DOUBLE_EQ(CatPresentation::motion(air, hop, 0).velocity.y, 0) << "no gravity, no launch";
}

TEST(CatPresentation, TheLandingHoldComesWithEveryLandingAndTheHeightNeverGoesNegative)
{
    PetConfig config;
    PetSnapshot s;
    s.feet = {10, 40};
    s.groundY = 100;
    s.realGroundY = 25;
    EXPECT_DOUBLE_EQ(CatPresentation::catMotion(s, config, false).heightAboveGround, 15) << "the real ground counts";
    EXPECT_DOUBLE_EQ(CatPresentation::catMotion(s, config, true).heightAboveGround, 0) << "a cat away stands";
    s.realGroundY.reset();
    EXPECT_DOUBLE_EQ(CatPresentation::catMotion(s, config, false).heightAboveGround, 0);
    s.feet.y = std::nan("");
    EXPECT_DOUBLE_EQ(CatPresentation::catMotion(s, config, false).heightAboveGround, 0);

    EXPECT_FALSE(CatPresentation::catMotion(s, config, false).landingHold);
    s.landingImpact = 450 + 1800 / 2.0;
    EXPECT_NEAR(*CatPresentation::catMotion(s, config, false).landingHold, 0.2 + 0.45 / 2, 1e-12);
    s.landingImpact = 10000;
    EXPECT_NEAR(*CatPresentation::catMotion(s, config, false).landingHold, 0.65, 1e-12);
}

TEST(CatPresentation, ThePhysicalAnimationsInterruptAndTheAssistantsPosesRespond)
{
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::falling, true), RequestClass::interrupt);
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::dragged, false), RequestClass::interrupt);
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::pushLeft, false), RequestClass::respond);
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::idle, true), RequestClass::respond);
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::idle, false), RequestClass::calm);
    EXPECT_EQ(CatPresentation::requestClass(AnimationName::sleep, false), RequestClass::calm);
}

TEST(CatMotion, AnAbsentGrabOffsetDiffersFromAZeroOne)
{
    CatMotion held;
    held.grabOffset = Vec2{};
    EXPECT_NE(CatMotion{}, held);
}

} // namespace
} // namespace nemi
