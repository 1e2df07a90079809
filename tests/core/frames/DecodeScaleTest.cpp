#include "core/frames/DecodeScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace nemi {
namespace {

// The sizes a movie frame is decoded at: scaled into the cat's frame when
// one is given, bounded in height and by the movie's own pixels when asked,
// each side a whole pixel and at least one.
TEST(DecodeScale, AMoviesFrameIsScaledIntoTheCatsFrameAndItsBoundsHold)
{
    const std::optional<double> none;
    const struct {
        DecodeScale scale;
        PixelSize movie;
        PixelSize frame;
        PixelSize pixels;
    } cases[] = {
        {DecodeScale(0.25), {512, 512}, {512, 512}, {128, 128}},
        {DecodeScale(0.001), {512, 512}, {512, 512}, {1, 1}},
        // Halves round away from zero.
        {DecodeScale(0.5), {5, 3}, {5, 3}, {3, 2}},
        // A movie four times the cat's frame, and one half of it.
        {DecodeScale(0.5, 384, none, none), {1536, 1152}, {384, 288}, {192, 144}},
        {DecodeScale(0.5, 384, none, none), {192, 144}, {384, 288}, {192, 144}},
        // A frame of another shape keeps its own: only the width is the cat's.
        {DecodeScale(1, 200, none, none), {400, 100}, {200, 50}, {200, 50}},
        // The quick first picture: its height bounded, its width following.
        {DecodeScale(0.25, none, 264, none), {4096, 4096}, {4096, 4096}, {264, 264}},
        {DecodeScale(0.25, none, 264, none), {384, 288}, {384, 288}, {96, 72}},
        // No finer than the movie: a small movie drawn large.
        {DecodeScale(2, 384, none, 1), {192, 144}, {384, 288}, {192, 144}},
        {DecodeScale(2, none, none, 1), {192, 144}, {192, 144}, {192, 144}},
        {DecodeScale(0.5, none, none, 1), {192, 144}, {192, 144}, {96, 72}},
    };
    for (const auto& c : cases) {
        const auto sizes = c.scale.sizesOf(c.movie, 4096);
        ASSERT_TRUE(sizes) << c.movie.width << "x" << c.movie.height;
        EXPECT_EQ(sizes->frame, c.frame) << c.movie.width << "x" << c.movie.height;
        EXPECT_EQ(sizes->pixels, c.pixels) << c.movie.width << "x" << c.movie.height;
    }
}

TEST(DecodeScale, AScaleThatIsNoNumberOrDecodesBeyondTheLargestSideFails)
{
    EXPECT_FALSE(DecodeScale(std::numeric_limits<double>::quiet_NaN()).sizesOf({64, 48}, 4096));
    EXPECT_FALSE(DecodeScale(100).sizesOf({64, 48}, 4096));
    EXPECT_TRUE(DecodeScale(64).sizesOf({64, 48}, 4096));
    // Scaled into a frame four times as wide, a 2048-wide movie would be
    // decoded 8192 wide.
    EXPECT_FALSE(DecodeScale(1, 8192, std::nullopt, std::nullopt).sizesOf({2048, 1536}, 4096));
}

} // namespace
} // namespace nemi
