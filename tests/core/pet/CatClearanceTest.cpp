#include "core/pet/CatClearance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nemi {
namespace {

// A cat 160 wide and 150 tall standing at the middle of a 1080 wide
// screen's floor.
constexpr Vec2 homeFeet{540, 0};
const Rect box{460, 0, 160, 150};
const Interval floor{0, 1080};

// A cat steps aside a point clear of the windows it leaves.
TEST(CatClearance, ACatOverTheProgramsWindowsStepsToTheNearestPlaceClearOfThemAllOnItsFloor)
{
    struct Case {
        std::string name;
        std::vector<Rect> windows;
        std::optional<double> feetX;
    };
    const std::vector<Case> cases{
        {"no window", {}, 540},
        {"a window above the cat", {{200, 200, 600, 500}}, 540},
        {"a window whose bottom edge the cat's top touches", {{200, 150, 600, 500}}, 540},
        {"a window beside the cat", {{620, 0, 300, 700}}, 540},
        {"a sign-in window over it, more room to the right", {{300, 0, 460, 720}}, 841},
        {"a sign-in window over it, more room to the left", {{320, 0, 460, 720}}, 239},
        {"the right side blocked by a second window", {{300, 0, 460, 720}, {780, 0, 300, 400}}, 219},
        {"the right side past the screen's end", {{380, 0, 620, 720}}, 299},
        {"a window as wide as the screen", {{0, 40, 1080, 640}}, std::nullopt},
        {"no gap wide enough for the cat", {{0, 0, 500, 720}, {600, 0, 480, 720}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatClearance::covered(box, c.windows), c.feetX != 540.0);
        const std::optional<Vec2> aside = CatClearance::aside(box, homeFeet, floor, c.windows);
        ASSERT_EQ(aside.has_value(), c.feetX.has_value());
        if (aside) {
            EXPECT_EQ(*aside, (Vec2{*c.feetX, homeFeet.y}));
            const Rect moved{box.x + aside->x - homeFeet.x, box.y, box.w, box.h};
            EXPECT_FALSE(CatClearance::covered(moved, c.windows));
        }
    }
}

// The overlay works the cat's box out again from the feet it steps to, as
// the renderer draws it around them, in sizes that are no whole points: the
// box is still clear of the window and on the floor, where a place right at
// the window's edge met the window by a rounding (and the cat stayed out of
// sight beside the card), and a place right at the floor's end passed it.
TEST(CatClearance, TheBoxWorkedOutAgainFromTheFeetItStepsToIsClearAndOnTheFloor)
{
    struct Case {
        std::string name;
        double feetX;
        // From the feet to the box's left side, and its width.
        double left;
        double width;
        std::vector<Rect> windows;
    };
    const std::vector<Case> cases{
        {"beside an approval card", 540, 37.1389, 74.4547, {{272, 103, 536, 571}}},
        {"beside a sign-in window", 540, 50.4595, 102.6348, {{272, 0, 536, 720}}},
        {"at the floor's end, the only place", 400.2842, 40.5335, 82.6409, {{0, 0, 996.85, 720}}},
    };
    const auto boxAt = [](double feetX, const Case& c) { return Rect{feetX - c.left, -3.87624, c.width, 140.191}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CatClearance::covered(boxAt(c.feetX, c), c.windows));
        const std::optional<Vec2> aside = CatClearance::aside(boxAt(c.feetX, c), {c.feetX, 0}, floor, c.windows);
        ASSERT_TRUE(aside.has_value()) << "no place, though one is clear";
        const Rect moved = boxAt(aside->x, c);
        EXPECT_FALSE(CatClearance::covered(moved, c.windows)) << moved.minX() << ".." << moved.maxX();
        EXPECT_GE(moved.minX(), floor.x0() - 1e-6);
        EXPECT_LE(moved.maxX(), floor.x1() + 1e-6);
    }
}

} // namespace
} // namespace nemi
