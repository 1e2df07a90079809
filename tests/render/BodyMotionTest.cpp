#include "render/BodyMotion.h"

#include "render/CatLayerStack.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

constexpr double tick = 1.0 / 60;

int shownSprites(const CatLayerStack& stack)
{
    return static_cast<int>(
        std::count_if(stack.sprites.begin(), stack.sprites.end(), [](const auto& sprite) { return !sprite->hidden; }));
}

TEST(BodyMotionTest, AnotherSideTurnsTheBodyThroughZeroWidthAndComesRoundOnce)
{
    BodyMotion body;
    EXPECT_FALSE(body.step(0.1, std::nullopt, 40, true, false));
    EXPECT_TRUE(body.turning());
    EXPECT_NEAR(body.pose().scaleX, 1 - 2 * (0.1 / 0.14), 1e-9);
    EXPECT_TRUE(body.step(0.1, std::nullopt, 40, true, false)) << "0.2 s is past a whole turn";
    EXPECT_FALSE(body.turning());
    EXPECT_TRUE(body.pose().isRest());
    EXPECT_FALSE(body.step(0.1, std::nullopt, 40, true, true)) << "the side shown is the one wanted";
    EXPECT_FALSE(body.turning());

    body.step(0.05, std::nullopt, 40, false, true);
    ASSERT_TRUE(body.turning());
    body.stopTurning();
    EXPECT_FALSE(body.turning());
}

TEST(BodyMotionTest, AClipThatWantsTheOtherSideWaitsForATurn)
{
    BodyMotion body;
    EXPECT_TRUE(body.mayGoOn(std::nullopt, false)) << "either side will do";
    EXPECT_TRUE(body.mayGoOn(false, false));
    EXPECT_FALSE(body.flipRequest());
    EXPECT_FALSE(body.mayGoOn(true, false));
    EXPECT_EQ(body.flipRequest(), true);
    body.step(0.05, std::nullopt, 40, body.flipRequest(), false);
    EXPECT_FALSE(body.mayGoOn(false, false)) << "not while the body turns";
    body.dropFlipRequest();
    EXPECT_FALSE(body.flipRequest());
}

TEST(BodyMotionTest, TheBodyBobsOnceWhenTheAgentTurnsToTheCat)
{
    BodyMotion body;
    body.noteAgentState(AnimationName::idle, AnimationName::thinking);
    body.step(0.05, std::nullopt, 40, std::nullopt, false);
    EXPECT_NEAR(body.pose().lift, 4, 1e-9) << "at the top half way";
    body.step(0.06, std::nullopt, 40, std::nullopt, false);
    EXPECT_TRUE(body.pose().isRest());

    body.noteAgentState(AnimationName::thinking, AnimationName::working);
    body.step(0.05, std::nullopt, 40, std::nullopt, false);
    EXPECT_TRUE(body.pose().isRest()) << "from one agent state to another, no bob";
}

TEST(BodyMotionTest, AHeldCatSwingsAboutWhereItIsHeldUntilItSettles)
{
    BodyMotion body;
    CatMotion held;
    held.grabOffset = Vec2{10, 60};
    held.velocity = {600, 0};
    for (int i = 0; i < 10; ++i) {
        body.step(tick, held, 40, std::nullopt, false);
    }
    ASSERT_FALSE(body.pose().isRest());
    EXPECT_NE(body.pose().swing, 0);
    EXPECT_EQ(body.pose().pivotOffset, QPointF(10, 60));
    body.step(tick, CatMotion{}, 40, std::nullopt, false);
    EXPECT_EQ(body.pose().pivotOffset, QPointF(10, 60)) << "kept after the cat is let go";
    for (int i = 0; i < 600 && !body.pose().isRest(); ++i) {
        body.step(tick, CatMotion{}, 40, std::nullopt, false);
    }
    EXPECT_TRUE(body.pose().isRest());
}

TEST(BodyMotionTest, AHardLandingRaisesDustAboutTheFeetThatSettles)
{
    BodyMotion body;
    CatLayerStack stack(8);
    CatMotion landing;
    landing.landingImpact = 1500;
    body.step(tick, landing, 40, std::nullopt, false);
    EXPECT_NEAR(body.pose().scaleY, 0.8, 1e-9);
    body.layOutDust(stack, QPointF(100, 200));
    EXPECT_EQ(shownSprites(stack), 8);
    const auto left = std::count_if(stack.sprites.begin(), stack.sprites.end(),
        [](const auto& sprite) { return sprite->position.x() < 100 && sprite->position.x() > 60; });
    EXPECT_EQ(left, 4) << "half of the puffs to either side of the feet, within the spread";
    for (int i = 0; i < 40; ++i) {
        body.step(tick, CatMotion{}, 40, std::nullopt, false);
    }
    body.layOutDust(stack, QPointF(100, 200));
    EXPECT_EQ(shownSprites(stack), 0);
}

} // namespace
} // namespace nemi
