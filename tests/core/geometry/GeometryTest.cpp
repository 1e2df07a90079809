#include "core/geometry/Coordinates.h"
#include "core/geometry/Interval.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Surface.h"
#include "core/geometry/Vec2.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

TEST(Interval, OrdersItsEnds)
{
    const Interval span(5, 2);
    EXPECT_EQ(span.x0(), 2);
    EXPECT_EQ(span.x1(), 5);
    EXPECT_EQ(span.width(), 3);
}

TEST(Interval, IntersectionNeedsOverlapNotJustTouch)
{
    EXPECT_FALSE(Interval(0, 10).intersection(Interval(10, 20)).has_value());
    EXPECT_EQ(Interval(0, 10).intersection(Interval(5, 20)), Interval(5, 10));
}

TEST(Interval, Subtraction)
{
    const struct {
        Interval from;
        Interval cut;
        std::vector<Interval> left;
    } cases[] = {
        {{0, 10}, {3, 7}, {{0, 3}, {7, 10}}},
        {{0, 10}, {-5, 4}, {{4, 10}}},
        {{0, 10}, {6, 12}, {{0, 6}}},
        {{2, 5}, {0, 10}, {}},
        {{0, 10}, {10, 20}, {{0, 10}}},
        {{0, 10}, {30, 40}, {{0, 10}}},
        {{0, 10}, {0, 10}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.subtracting(c.cut), c.left)
            << c.from.x0() << ".." << c.from.x1() << " minus " << c.cut.x0() << ".." << c.cut.x1();
    }
}

TEST(Rect, ContainsEveryEdge)
{
    const Rect box{0, 0, 10, 10};
    EXPECT_TRUE(box.contains({10, 10}));
    EXPECT_TRUE(box.contains({0, 0}));
    EXPECT_FALSE(box.contains({10.0001, 5}));
    EXPECT_EQ(box.inset(-2, 1), (Rect{-2, 1, 14, 8}));
    EXPECT_EQ(box.inset(6, 0).w, -2);
}

TEST(Vec2, ClampedKeepsDirection)
{
    EXPECT_EQ(Vec2::zero().clamped(1), Vec2::zero());
    EXPECT_EQ((Vec2{3, 4}).clamped(10), (Vec2{3, 4}));
    const Vec2 clamped = Vec2{3, 4}.clamped(2.5);
    EXPECT_DOUBLE_EQ(clamped.x, 1.5);
    EXPECT_DOUBLE_EQ(clamped.y, 2);
}

TEST(Coordinates, FlipsIntoYUp)
{
    EXPECT_EQ(Coordinates::appKitRect(100, 0, 50, 30, 900), (Rect{100, 870, 50, 30}));
    EXPECT_EQ(Coordinates::appKitPoint(10, 100, 900), (Vec2{10, 800}));
}

TEST(Surface, ReversedEndsContainNothing)
{
    const Surface reversed{QStringLiteral("7-0"), 7, 100, 50, 20};
    EXPECT_EQ(reversed.width(), -30);
    EXPECT_EQ(reversed.interval(), Interval(20, 50));
    for (const double x : {10.0, 20.0, 35.0, 50.0, 60.0})
        EXPECT_FALSE(reversed.containsX(x)) << x;

    const Surface floor{QStringLiteral("floor-1+2"), std::nullopt, 0, 0, 100};
    EXPECT_TRUE(floor.containsX(0));
    EXPECT_TRUE(floor.containsX(100));
    EXPECT_TRUE(floor.isFloor());
    EXPECT_FALSE(reversed.isFloor());
}

} // namespace
} // namespace nemi
