#include "core/chat/BlockHeights.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A column of three blocks measured at 600.
BlockHeights measuredAt600()
{
    BlockHeights heights;
    heights.resize(3);
    heights.atWidth(600);
    heights.setMeasured(0, 100);
    heights.setMeasured(1, 40);
    heights.setMeasured(2, 300);
    return heights;
}

// At a new width nothing is known until estimated; an estimate keeps the
// text's area, is told apart from a measure, and a measure replaces it.
TEST(BlockHeightsTest, ANewWidthIsEstimatedUntilMeasured)
{
    BlockHeights heights = measuredAt600();
    heights.atWidth(300);
    EXPECT_FALSE(heights.height(0));
    for (std::size_t index = 0; index < heights.size(); ++index) {
        ASSERT_TRUE(heights.estimate(index));
        EXPECT_FALSE(heights.isMeasured(index));
    }
    EXPECT_EQ(heights.height(0), 200);
    EXPECT_EQ(heights.height(1), 80);
    EXPECT_EQ(heights.height(2), 600);

    EXPECT_EQ(heights.firstEstimated(), 0u);
    heights.setMeasured(0, 7);
    EXPECT_TRUE(heights.isMeasured(0));
    EXPECT_EQ(heights.height(0), 7);
    EXPECT_EQ(heights.firstEstimated(), 1u);
}

// The last two widths measured hold, as a scroller asks at its own width and
// its viewport's by turns; a third width lets the oldest go, and an estimate
// comes from the nearest width measured.
TEST(BlockHeightsTest, TheLastTwoWidthsMeasuredHoldAndTheNearestIsEstimatedFrom)
{
    BlockHeights heights = measuredAt600();
    heights.atWidth(590);
    heights.setMeasured(2, 310);
    heights.atWidth(600);
    EXPECT_TRUE(heights.isMeasured(2));
    EXPECT_EQ(heights.height(2), 300);
    heights.atWidth(590);
    EXPECT_EQ(heights.height(2), 310);
    EXPECT_FALSE(heights.height(0)) << "block 0 was never measured at 590";

    heights.atWidth(200);
    ASSERT_TRUE(heights.estimate(2));
    EXPECT_EQ(heights.height(2), 915) << "estimated from 590, the nearer width";
    heights.setMeasured(2, 900);
    heights.atWidth(600);
    EXPECT_FALSE(heights.isMeasured(2)) << "600 was the oldest of three widths";
    heights.atWidth(590);
    EXPECT_EQ(heights.height(2), 310);
}

// A block whose content changed, and a block new to the column, have no
// height to estimate from: they are measured as they come.
TEST(BlockHeightsTest, AChangedOrNewBlockHasNothingToEstimateFrom)
{
    BlockHeights heights = measuredAt600();
    heights.forget(1);
    heights.resize(4);
    heights.atWidth(400);
    EXPECT_TRUE(heights.estimate(0));
    EXPECT_TRUE(heights.estimate(2));
    EXPECT_FALSE(heights.estimate(1));
    EXPECT_FALSE(heights.estimate(3));
    EXPECT_FALSE(heights.height(1));
    EXPECT_EQ(heights.firstEstimated(), 0u);
    heights.setMeasured(0, 50);
    EXPECT_EQ(heights.firstEstimated(), 2u) << "the changed block is not estimated";
    // Back at the width it was measured at, an unchanged block holds.
    heights.atWidth(600);
    EXPECT_EQ(heights.height(2), 300);
    EXPECT_FALSE(heights.height(1));
    EXPECT_FALSE(heights.firstEstimated()) << "estimates do not outlive their width";
}

} // namespace
} // namespace nemi
