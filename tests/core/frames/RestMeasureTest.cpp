#include "core/frames/RestMeasure.h"

#include "core/frames/TestBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using test::TestBitmap;

TEST(RestMeasure, SamplesCellCentresOfAFrameTallerThanTheGrid)
{
    // Each pixel row carries its own number in blue, so the sampled rows show.
    TestBitmap frame(100, 300);
    for (int y = 0; y < 300; ++y) {
        frame.fill({0, y, 100, 1}, static_cast<std::uint8_t>(y % 256), 0, 0, 255);
    }
    const RestMeasure::Sample sample = RestMeasure::sample(frame.view(), 160);
    ASSERT_EQ(sample.covered.size(), 100u * 160u);
    ASSERT_EQ(sample.rgb.size(), 3u * 100u * 160u);
    for (int r = 0; r < 160; ++r) {
        const int y = std::min((2 * r + 1) * 300 / 320, 299);
        EXPECT_EQ(sample.rgb[static_cast<std::size_t>(3 * (r * 100) + 2)], y % 256) << "row " << r;
    }
}

TEST(RestMeasure, CellsAreShownOverMidGrey)
{
    TestBitmap frame(4, 1);
    frame.fill({0, 0, 1, 1}, 0, 0, 0, 0);
    frame.fillOpaque({1, 0, 1, 1});
    frame.fill({2, 0, 1, 1}, 2, 2, 2, 2);
    frame.fill({3, 0, 1, 1}, 3, 3, 3, 3);
    const RestMeasure::Sample sample = RestMeasure::sample(frame.view(), 160);
    const std::vector<std::uint8_t> rgb{128, 128, 128, 255, 255, 255, 129, 129, 129, 129, 129, 129};
    EXPECT_EQ(sample.rgb, rgb);
    EXPECT_EQ(sample.solid, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(sample.covered, (std::vector<bool>{false, true, false, true}));
}

TEST(RestMeasure, DifferenceIsTheMeanOverCoveredCells)
{
    const RestMeasure::Sample clear = RestMeasure::sample(TestBitmap(8, 8).view(), 160);
    EXPECT_EQ(RestMeasure::difference(clear, clear), 0.0);

    TestBitmap grey(2, 1);
    grey.fillOpaque({0, 0, 2, 1}, 100);
    TestBitmap half(2, 1);
    half.fillOpaque({0, 0, 1, 1}, 130);
    // Cell 0 differs by 30 per channel, cell 1 (covered only in `grey`) by 28.
    EXPECT_DOUBLE_EQ(RestMeasure::difference(RestMeasure::sample(grey.view(), 160),
                                             RestMeasure::sample(half.view(), 160)),
                     29.0);
}

RestMeasure::Sample catSample(int x, std::uint8_t grey = 200)
{
    TestBitmap frame(100, 100);
    frame.fillOpaque({x, 20, 50, 50}, grey);
    return RestMeasure::sample(frame.view(), 160);
}

TEST(RestMeasure, StillFramesLookLikeTheFirstAndDoNotMove)
{
    EXPECT_EQ(RestMeasure::stillFrames({}), std::vector<int>{});
    const std::vector<RestMeasure::Sample> one{catSample(10)};
    EXPECT_EQ(RestMeasure::stillFrames(one), std::vector<int>{0});

    // Frame 2 equals frame 0 but comes straight after a moved frame; frame 3
    // equals it and is still. Frames 4 to 6 only change colour: by 1 (still),
    // by 3 more (too quick a change), then not at all (still, 4 off frame 0).
    const std::vector<RestMeasure::Sample> clip{catSample(10), catSample(30), catSample(10), catSample(10),
        catSample(10, 201), catSample(10, 204), catSample(10, 204)};
    EXPECT_EQ(RestMeasure::stillFrames(clip), (std::vector<int>{0, 3, 4, 6}));
}

TEST(RestMeasure, ASilhouetteThatOverlapsLessThan99PercentIsNotStill)
{
    // One column of 50 moved out of the cat: 49 of 51 cells overlap (96 %),
    // while the mean colour difference stays under the colour tolerance.
    TestBitmap first(100, 1);
    first.fillOpaque({0, 0, 50, 1}, 128);
    TestBitmap shifted(100, 1);
    shifted.fillOpaque({1, 0, 50, 1}, 128);
    const std::vector<RestMeasure::Sample> clip{RestMeasure::sample(first.view(), 160),
                                                RestMeasure::sample(shifted.view(), 160)};
    ASSERT_LE(RestMeasure::difference(clip[0], clip[1]), 4.0);
    EXPECT_EQ(RestMeasure::stillFrames(clip), std::vector<int>{0});
}

} // namespace
} // namespace nemi
