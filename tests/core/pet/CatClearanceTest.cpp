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
        {"a sign-in window over it, more room to the right", {{300, 0, 460, 720}}, 840},
        {"a sign-in window over it, more room to the left", {{320, 0, 460, 720}}, 240},
        {"the right side blocked by a second window", {{300, 0, 460, 720}, {780, 0, 300, 400}}, 220},
        {"the right side past the screen's end", {{380, 0, 620, 720}}, 300},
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

} // namespace
} // namespace nemi
