#include "core/pet/SeededGenerator.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(SeededGenerator, FollowsSplitMix64)
{
    SeededGenerator rng(1234567);
    EXPECT_EQ(rng.next(), 6457827717110365317ULL);
    EXPECT_EQ(rng.next(), 3203168211198807973ULL);
    EXPECT_EQ(rng.next(), 9817491932198370423ULL);
}

TEST(SeededGenerator, SeedZeroStartsFromTheReplacementState)
{
    SeededGenerator zero(0);
    SeededGenerator replacement(0x4d595df4d0f33173ULL);
    EXPECT_EQ(zero.state, 0x4d595df4d0f33173ULL);
    EXPECT_EQ(zero.next(), 0xe0d4508aad12e0baULL);
    EXPECT_EQ(replacement.next(), 0xe0d4508aad12e0baULL);
    EXPECT_EQ(zero.next(), replacement.next());
}

TEST(SeededGenerator, CopiesContinueIndependently)
{
    SeededGenerator original(42);
    original.next();
    SeededGenerator copy = original;
    const auto fromCopy = copy.next();
    EXPECT_EQ(original.next(), fromCopy);
}

TEST(SeededGenerator, UnitIsTheLastFourDecimalDigitsAndNeverOne)
{
    SeededGenerator rng(1234567);
    EXPECT_DOUBLE_EQ(rng.unit(), static_cast<double>(6457827717110365317ULL % 10000) / 10000.0);
    for (int i = 0; i < 20000; ++i) {
        const double u = rng.unit();
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 0.9999);
    }
}

TEST(SeededGenerator, DegenerateRangeStillDraws)
{
    SeededGenerator rng(7);
    const auto before = rng.state;
    EXPECT_EQ(rng.range({2, 2}), 2);
    EXPECT_NE(rng.state, before);

    SeededGenerator a(9);
    SeededGenerator b(9);
    EXPECT_DOUBLE_EQ(a.range({10, 20}), 10 + 10 * b.unit());
}

} // namespace
} // namespace nemi
