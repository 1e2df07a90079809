#include "core/pet/CatPresence.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(CatPresence, FadesInOverAQuarterSecond)
{
    CatPresence presence(false);
    EXPECT_EQ(presence.phase(), CatPresence::Phase::hidden);
    EXPECT_FALSE(presence.advance(true, 0.1, false));
    EXPECT_DOUBLE_EQ(presence.alpha, 0.4);
    EXPECT_EQ(presence.phase(), CatPresence::Phase::fadingIn);
    presence.advance(true, 0.1, false);
    EXPECT_DOUBLE_EQ(presence.alpha, 0.8);
    presence.advance(true, 0.1, false);
    EXPECT_EQ(presence.alpha, 1);
    EXPECT_EQ(presence.phase(), CatPresence::Phase::shown);
}

TEST(CatPresence, ReportsTheEndOfAFadeOutOnce)
{
    CatPresence presence(true);
    presence.alpha = 0.1;
    EXPECT_EQ(presence.phase(), CatPresence::Phase::fadingIn);
    EXPECT_TRUE(presence.advance(false, 0.05, false));
    EXPECT_EQ(presence.alpha, 0);
    EXPECT_FALSE(presence.advance(false, 0.05, false));
    EXPECT_TRUE(presence.isHidden());
}

TEST(CatPresence, ReversingMidFadeContinuesFromTheCurrentAlpha)
{
    CatPresence presence(true);
    EXPECT_FALSE(presence.advance(false, 0.1, false));
    EXPECT_EQ(presence.phase(), CatPresence::Phase::fadingOut);
    presence.advance(true, 0.05, false);
    EXPECT_DOUBLE_EQ(presence.alpha, 0.8);
}

TEST(CatPresence, NegativeStepMovesNothingButTakesTheDirection)
{
    CatPresence presence(true);
    presence.alpha = 0.5;
    EXPECT_FALSE(presence.advance(false, -1, false));
    EXPECT_EQ(presence.alpha, 0.5);
    EXPECT_FALSE(presence.wantsShown);
    EXPECT_EQ(presence.phase(), CatPresence::Phase::fadingOut);
}

TEST(CatPresence, InstantCompletesInOneCall)
{
    CatPresence presence(true);
    EXPECT_TRUE(presence.advance(false, 0, true));
    EXPECT_EQ(presence.alpha, 0);
    EXPECT_FALSE(presence.advance(true, 0, true));
    EXPECT_EQ(presence.alpha, 1);
}

} // namespace
} // namespace nemi
