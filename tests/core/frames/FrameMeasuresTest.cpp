#include "core/frames/FrameMeasures.h"

#include "core/frames/TestBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using test::TestBitmap;

TEST(FrameMeasures, OpaqueBoundsCoverPixelsWithAlphaAbove127)
{
    TestBitmap frame(40, 30);
    frame.fillOpaque({5, 6, 10, 4});
    frame.fill({20, 20, 3, 3}, 0, 0, 0, 128);   // just opaque
    frame.fill({0, 0, 40, 2}, 127, 127, 127, 127); // just not
    EXPECT_EQ(FrameMeasures::opaqueBounds(frame.view()), (PixelRect{5, 6, 18, 17}));
}

TEST(FrameMeasures, EmptyOrTransparentFramesHaveNoBounds)
{
    EXPECT_EQ(FrameMeasures::opaqueBounds(TestBitmap(8, 8).view()), PixelRect{});
    EXPECT_EQ(FrameMeasures::opaqueBounds(BgraView{}), PixelRect{});
    EXPECT_EQ(FrameMeasures::footprint(TestBitmap(8, 8).view(), PixelRect{0, 0, 8, 8}), PixelRect{});
}

TEST(FrameMeasures, FootprintIsTheWidthOfTheBottomQuarter)
{
    // A cat 20 wide and 40 tall standing on two legs that span x 12...25.
    TestBitmap frame(50, 60);
    frame.fillOpaque({8, 10, 20, 30});
    frame.fillOpaque({12, 40, 3, 10}).fillOpaque({23, 40, 3, 10});
    const PixelRect bounds = FrameMeasures::opaqueBounds(frame.view());
    ASSERT_EQ(bounds, (PixelRect{8, 10, 20, 40}));
    // Bottom edge 50, quarter of 40 is 10: rows 40...49.
    EXPECT_EQ(FrameMeasures::footprint(frame.view(), bounds), (PixelRect{12, 40, 14, 10}));
}

TEST(FrameMeasures, FootprintStaysInsideTheFrame)
{
    TestBitmap frame(10, 10);
    frame.fillOpaque({2, 0, 4, 10});
    // Bounds reaching below the frame still measure its last rows.
    EXPECT_EQ(FrameMeasures::footprint(frame.view(), {2, 0, 4, 14}), (PixelRect{2, 9, 4, 1}));
}

TEST(FrameMeasures, TheOpaqueShapeIsBandedRectanglesReadEitherWayRound)
{
    TestBitmap frame(10, 6);
    frame.fillOpaque({2, 0, 5, 2});                            // rows 0-1: one run, one rectangle
    frame.fillOpaque({1, 2, 2, 1}).fillOpaque({6, 2, 3, 1});  // row 2: two runs
    // Row 3 is empty, so rows 4-5 start a band of their own though they
    // match rows 0-1; alpha 128 is opaque, 127 is not.
    frame.fill({2, 4, 5, 2}, 0, 0, 0, 128).fill({7, 4, 2, 2}, 0, 0, 0, 127);

    EXPECT_EQ(FrameMeasures::opaqueShape(frame.view()),
        (std::vector<PixelRect>{{2, 0, 5, 2}, {1, 2, 2, 1}, {6, 2, 3, 1}, {2, 4, 5, 2}}));
    EXPECT_EQ(FrameMeasures::opaqueShape(frame.view(), true),
        (std::vector<PixelRect>{{3, 0, 5, 2}, {1, 2, 3, 1}, {7, 2, 2, 1}, {3, 4, 5, 2}}))
        << "mirrored, each band still runs left to right";
    EXPECT_TRUE(FrameMeasures::opaqueShape(TestBitmap(4, 4).view()).empty());
    EXPECT_TRUE(FrameMeasures::opaqueShape(BgraView{}).empty());
}

TEST(FrameMeasures, CropIsTheUnionGrownByTwoAndKeptInTheFrame)
{
    const struct {
        std::vector<PixelRect> bounds;
        PixelRect expected;
    } cases[] = {
        {{{10, 10, 5, 5}, {20, 12, 4, 8}}, {8, 8, 18, 14}},
        {{{0, 30, 6, 6}}, {0, 28, 8, 10}},                 // touching the left edge
        {{{90, 90, 10, 10}}, {88, 88, 12, 12}},            // and the bottom-right corner
        {{{}, {}}, {0, 0, 3, 3}},                          // nothing opaque anywhere
        {{{}, {40, 40, 2, 2}, {}}, {38, 38, 6, 6}},        // empty bounds take no part
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameMeasures::crop(c.bounds, {100, 100}), c.expected);
    }
}

} // namespace
} // namespace nemi
