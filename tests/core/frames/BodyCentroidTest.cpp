#include "core/frames/BodyCentroid.h"

#include "core/frames/TestBitmap.h"

#include <gtest/gtest.h>

#include <deque>

namespace nemi {
namespace {

using test::TestBitmap;

TEST(BodyCentroid, CentreIsAlphaWeightedInTheMiddleOfItsPixel)
{
    TestBitmap frame(10, 10);
    frame.fillOpaque({2, 4, 2, 1});
    EXPECT_EQ(BodyCentroid::of(frame.view()), (FramePoint{3.0, 4.5}));

    // A faint pixel pulls the centre less than an opaque one.
    TestBitmap weighted(4, 1);
    weighted.fill({0, 0, 1, 1}, 0, 0, 0, 255).fill({3, 0, 1, 1}, 0, 0, 0, 85);
    EXPECT_EQ(BodyCentroid::of(weighted.view()), (FramePoint{1.25, 0.5}));

    EXPECT_EQ(BodyCentroid::of(TestBitmap(5, 5).view()), std::nullopt);
    EXPECT_EQ(BodyCentroid::of(BgraView{}), std::nullopt);
}

// A clip whose frame i holds one opaque pixel at (i, i), kept uncropped and
// decoded at half the movie's size.
struct Diagonal {
    std::deque<TestBitmap> bitmaps;
    DecodedFrames clip;

    explicit Diagonal(int count)
    {
        clip.pixelSize = {count, count};
        clip.sourceSize = {2 * count, 2 * count};
        clip.crop = {0, 0, count, count};
        for (int i = 0; i < count; ++i) {
            bitmaps.emplace_back(count, count).fillOpaque({i, i, 1, 1});
            clip.frames.push_back(bitmaps.back().view());
            clip.bounds.push_back({i, i, 1, 1});
        }
    }
};

// Which frames a median measured, told by its answer when only one is taken.
TEST(BodyCentroid, MedianTakesASpreadOfTheCandidateFrames)
{
    Diagonal d(20);
    // 9 samples of 20 candidates step by 2: frames 0, 2, ..., 18; the median
    // of those 10 is the upper middle one, frame 10.
    EXPECT_EQ(BodyCentroid::median(d.clip, std::nullopt, 9), (FramePoint{21, 21}));
    // Candidates beyond the clip are dropped: of 0, 5 and 25 only 0 and 5 count.
    EXPECT_EQ(BodyCentroid::median(d.clip, std::vector<int>{0, 5, 25}, 9), (FramePoint{11, 11}));
    // Fewer than one sample takes the first candidate only.
    EXPECT_EQ(BodyCentroid::median(d.clip, std::vector<int>{7, 3}, 0), (FramePoint{15, 15}));
    EXPECT_EQ(BodyCentroid::median(d.clip, std::vector<int>{25}, 9), std::nullopt);
}

TEST(BodyCentroid, MedianOfTwoPointsTakesTheUpperValueOfEachAxis)
{
    TestBitmap low(10, 10);
    low.fillOpaque({8, 1, 1, 1});
    TestBitmap high(10, 10);
    high.fillOpaque({1, 8, 1, 1});
    const TestBitmap clear(10, 10);
    DecodedFrames clip;
    clip.frames = {low.view(), high.view(), clear.view()};
    clip.bounds = {{8, 1, 1, 1}, {1, 8, 1, 1}, {}};
    clip.crop = {4, 6, 10, 10};
    clip.pixelSize = {20, 20};
    clip.sourceSize = {20, 20};
    // Frame 2 has empty bounds and is skipped; the crop's origin is added back.
    EXPECT_EQ(BodyCentroid::median(clip, std::nullopt, 9), (FramePoint{12.5, 14.5}));
}

} // namespace
} // namespace nemi
