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

TEST(BgraScaler, ClearSurroundingsScaleAsIfEveryPixelWereDrawn)
{
    // Weights sum to one in whole 1/256ths, so a frame raised by one in every
    // byte scales to the same frame raised by one. Raised, no pixel is clear
    // and every tap is summed; the frame as it is has clear pixels around
    // its content, which must come out exactly as that.
    const struct {
        const char* layout;
        PixelSize from;
        PixelSize to;
        std::vector<PixelRect> content;
    } cases[] = {
        // Each row's content starts where the row before it ended.
        {"staircase", {24, 12}, {21, 10}, {{0, 0, 6, 3}, {6, 3, 6, 3}, {12, 6, 6, 3}, {18, 9, 6, 3}}},
        {"staircase enlarged", {12, 6}, {31, 15}, {{0, 0, 3, 2}, {3, 2, 3, 2}, {6, 4, 6, 2}}},
        {"corners", {40, 30}, {20, 15}, {{0, 0, 1, 1}, {39, 0, 1, 1}, {0, 29, 1, 1}, {39, 29, 1, 1}}},
        {"lone pixels", {384, 288}, {342, 256}, {{100, 50, 1, 1}, {101, 51, 1, 1}, {300, 200, 2, 1}}},
        {"a cat-like blob", {384, 288}, {342, 256}, {{120, 80, 150, 160}, {250, 60, 40, 30}}},
        {"nothing", {16, 16}, {9, 9}, {}},
        {"everything", {16, 16}, {9, 9}, {{0, 0, 16, 16}}},
    };
    for (const auto& c : cases) {
        TestBitmap sparse(c.from.width, c.from.height);
        std::uint8_t shade = 3;
        for (const PixelRect& r : c.content) {
            sparse.fill(r, shade, static_cast<std::uint8_t>(shade * 2), 250, 254);
            shade = static_cast<std::uint8_t>(shade + 40);
        }
        TestBitmap raised = sparse;
        for (std::uint8_t& byte : raised.bytes) {
            ++byte;
        }
        // One scaler for both, the raised frame first: nothing it leaves
        // behind may reach the second.
        BgraScaler scaler(c.from, c.to);
        TestBitmap fromRaised(c.to.width, c.to.height);
        scaler.scale(raised.view(), fromRaised.mutableView());
        TestBitmap fromSparse(c.to.width, c.to.height);
        scaler.scale(sparse.view(), fromSparse.mutableView());
        for (std::size_t i = 0; i < fromSparse.bytes.size(); ++i) {
            ASSERT_EQ(fromSparse.bytes[i] + 1, fromRaised.bytes[i]) << c.layout << ", byte " << i;
        }
    }
}

} // namespace
} // namespace nemi
