#include "core/computer/LumaFrame.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

LumaFrame lumaFrame(std::int64_t width, std::int64_t height, std::uint8_t grey)
{
    return *LumaFrame::make(width, height, QByteArray(static_cast<qsizetype>(width * height), static_cast<char>(grey)));
}

LumaFrame lumaWith(LumaFrame frame, std::int64_t column, std::int64_t row, std::uint8_t grey)
{
    frame.luma[static_cast<qsizetype>(row * frame.width + column)] = static_cast<char>(grey);
    return frame;
}

TEST(LumaFrame, CountsCellsThatMovedMoreThanTheDeltaAndSkipsTheMaskedOnes)
{
    const LumaFrame before = lumaFrame(64, 40, 100);
    const CursorMask pointer{{{10, 10}}, 2};
    const struct {
        const char* what;
        LumaFrame after;
        const CursorMask* mask;
        FrameDifference expected;
    } cases[] = {
        {"the same picture", before, nullptr, {0, 2560}},
        {"12 levels are no change", lumaWith(before, 0, 0, 112), nullptr, {0, 2560}},
        {"13 levels are", lumaWith(before, 0, 0, 113), nullptr, {1, 2560}},
        {"darker counts too", lumaWith(before, 63, 39, 87), nullptr, {1, 2560}},
        {"a change by the pointer is skipped", lumaWith(before, 12, 8, 255), &pointer, {0, 2560 - 25}},
        {"one just outside its square is not", lumaWith(before, 13, 10, 255), &pointer, {1, 2560 - 25}},
        {"another size changes every cell", lumaFrame(32, 20, 100), nullptr, {640, 640}},
        {"also where the mask would hide it", lumaFrame(32, 20, 100), &pointer, {640, 640}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.after.difference(before, 12, c.mask), c.expected) << c.what;
    }
    EXPECT_DOUBLE_EQ((FrameDifference{1, 4}).changedFraction(), 0.25);
    EXPECT_DOUBLE_EQ((FrameDifference{0, 0}).changedFraction(), 0) << "nothing compared";
}

TEST(LumaFrame, MasksASquareAroundEachPointer)
{
    const CursorMask mask{{{0, 0}, {10, 5}}, 1};
    EXPECT_TRUE(mask.masks(1, 1));
    EXPECT_FALSE(mask.masks(2, 0));
    EXPECT_TRUE(mask.masks(11, 6));
    EXPECT_FALSE(mask.masks(10, 7));
    EXPECT_FALSE((CursorMask{{}, 5}).masks(0, 0)) << "no pointer masks nothing";
}

TEST(LumaFrame, FindsThePointersCellFromFractionsOfTheDisplay)
{
    EXPECT_EQ(CellPoint::at(0.5, 0.5, 64, 40), (CellPoint{32, 20}));
    EXPECT_EQ(CellPoint::at(0.999, 0.024, 64, 40), (CellPoint{63, 0}));
    EXPECT_EQ(CellPoint::at(1.0, 1.0, 64, 40), (CellPoint{63, 39})) << "the far edges stay inside";
    EXPECT_EQ(CellPoint::at(-0.2, 2.0, 64, 40), (CellPoint{0, 39}));
    EXPECT_EQ(CellPoint::at(0.5, 0.5, 0, -3), (CellPoint{0, 0})) << "no cells";
}

// The values were worked out by hand (FNV-1a over the 160 block levels in
// band order) apart from this code.
TEST(LumaFrame, HashesBlockLevelsLeavingThePointerOut)
{
    EXPECT_EQ(lumaFrame(64, 40, 0).perceptualHash(nullptr), 0x81b169c331cabfa5ULL);

    QByteArray ramp;
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 64; ++column) {
            ramp.append(static_cast<char>(column * 4));
        }
    }
    const LumaFrame gradient = *LumaFrame::make(64, 40, ramp);
    EXPECT_EQ(gradient.perceptualHash(nullptr), 0x5d8cd348e215b245ULL);

    // Narrower than the 16 blocks of a band: each block still takes a column,
    // and the masked cell counts as mid-grey.
    const char small[] = {0, 40, 80, 120, static_cast<char>(160), static_cast<char>(200), static_cast<char>(240),
        static_cast<char>(255), 30, 60, 90, 120, static_cast<char>(150), static_cast<char>(180), static_cast<char>(210)};
    const LumaFrame narrow = *LumaFrame::make(5, 3, QByteArray(small, sizeof small));
    const CursorMask pointer{{{2, 1}}, 0};
    EXPECT_EQ(narrow.perceptualHash(&pointer), 0x98c4b10f0ff2018cULL);

    // A block's average moves the hash only when it crosses a level; the
    // pointer's cells never count.
    const LumaFrame dark = lumaFrame(64, 40, 0);
    LumaFrame lit = dark;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            lit = lumaWith(lit, column, row, 255); // the top-left block
        }
    }
    EXPECT_EQ(lumaWith(dark, 0, 0, 255).perceptualHash(nullptr), dark.perceptualHash(nullptr)) << "an average of 15";
    EXPECT_NE(lit.perceptualHash(nullptr), dark.perceptualHash(nullptr));
    const CursorMask corner{{{1, 1}}, 2};
    EXPECT_EQ(lit.perceptualHash(&corner), dark.perceptualHash(&corner));
}

} // namespace
} // namespace nemi
