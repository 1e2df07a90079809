#include "core/frames/BgraScaler.h"
#include "core/frames/Premultiply.h"

#include "core/frames/TestBitmap.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::TestBitmap;

TEST(Premultiply, ColourIsScaledByAlphaRoundedToNearest)
{
    TestBitmap frame(4, 1);
    frame.fill({0, 0, 1, 1}, 255, 255, 255, 128);
    frame.fill({1, 0, 1, 1}, 200, 100, 1, 128);
    frame.fill({2, 0, 1, 1}, 9, 9, 9, 0);
    frame.fill({3, 0, 1, 1}, 40, 50, 60, 255);
    premultiply(frame.mutableView());
    const std::vector<std::uint8_t> expected{128, 128, 128, 128, 100, 50, 1, 128, 0, 0, 0, 0, 40, 50, 60, 255};
    EXPECT_EQ(frame.bytes, expected);
}

TEST(Premultiply, StackedFramesTakeTheirAlphaFromTheMattesGreen)
{
    TestBitmap colour(2, 1);
    colour.fill({0, 0, 2, 1}, 255, 200, 100, 255);
    TestBitmap matte(2, 1);
    matte.fill({0, 0, 1, 1}, 0, 255, 0, 255).fill({1, 0, 1, 1}, 255, 51, 255, 255);
    TestBitmap out(2, 1);
    premultiplyWithMatte(colour.view(), matte.view(), out.mutableView());
    const std::vector<std::uint8_t> expected{255, 200, 100, 255, 51, 40, 20, 51};
    EXPECT_EQ(out.bytes, expected);
}

TEST(BgraScaler, FlatColoursStayExactAtEverySize)
{
    const struct {
        PixelSize from;
        PixelSize to;
    } cases[] = {
        {{512, 512}, {128, 128}}, {{5, 3}, {3, 2}}, {{3, 7}, {7, 3}}, {{4, 4}, {1, 1}}, {{1, 1}, {6, 2}}, {{9, 9}, {9, 9}},
    };
    for (const auto& c : cases) {
        TestBitmap source(c.from.width, c.from.height);
        source.fill({0, 0, c.from.width, c.from.height}, 17, 99, 180, 200);
        TestBitmap target(c.to.width, c.to.height);
        BgraScaler(c.from, c.to).scale(source.view(), target.mutableView());
        for (int i = 0; i < c.to.width * c.to.height; ++i) {
            const std::uint8_t* p = target.bytes.data() + 4 * i;
            ASSERT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{17, 99, 180, 200}))
                << c.from.width << "x" << c.from.height << " to " << c.to.width << "x" << c.to.height;
        }
    }
}

TEST(BgraScaler, EdgesBlendWithoutBreakingPremultipliedPixels)
{
    // An opaque left half next to clear pixels: shrinking blends the middle
    // and no colour byte may exceed its alpha.
    TestBitmap source(16, 4);
    source.fill({0, 0, 8, 4}, 255, 128, 3, 255);
    TestBitmap target(5, 2);
    BgraScaler({16, 4}, {5, 2}).scale(source.view(), target.mutableView());
    bool blended = false;
    for (int i = 0; i < 10; ++i) {
        const std::uint8_t* p = target.bytes.data() + 4 * i;
        EXPECT_LE(p[0], p[3]);
        EXPECT_LE(p[1], p[3]);
        EXPECT_LE(p[2], p[3]);
        blended = blended || (p[3] > 0 && p[3] < 255);
    }
    EXPECT_TRUE(blended);
    EXPECT_EQ(target.pixel(0, 0)[3], 255);
    EXPECT_EQ(target.pixel(4, 1)[3], 0);
}

} // namespace
} // namespace nemi
