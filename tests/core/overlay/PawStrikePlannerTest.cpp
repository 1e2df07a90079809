#include "core/overlay/PawStrikePlanner.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using Band = StrikePlan::Band;

// A 1920 x 1080 screen with a 60-point dock below and a 25-point bar above.
const ScreenDesc kScreen{7, Rect{0, 0, 1920, 1080}, Rect{0, 60, 1920, 995}};

// The cat at the middle of the dock, facing right; its mid paw reaches 60
// forward and 70 up, its low one 55 forward and 30 up.
StrikeRequest request(Vec2 target)
{
    StrikeRequest r;
    r.target = target;
    r.feet = {960, 60};
    r.displays = {kScreen};
    r.mid = ContactVector{60, 70};
    r.low = ContactVector{55, 30};
    r.halfWidth = 50;
    r.standHeight = 132;
    return r;
}

StrikeRequest midOnly(Vec2 target)
{
    StrikeRequest r = request(target);
    r.low.reset();
    return r;
}

TEST(PawStrikePlannerTest, StandsBesideTheTargetWithThePawOnIt)
{
    struct Case {
        const char* what;
        StrikeRequest request;
        std::optional<StrikePlan> plan;
    };
    StrikeRequest lowOnly = request({600, 400});
    lowOnly.mid.reset();
    StrikeRequest neither = lowOnly;
    neither.low.reset();
    StrikeRequest noScreens = request({600, 400});
    noScreens.displays.clear();
    StrikeRequest sameContacts = request({600, 400});
    sameContacts.low = sameContacts.mid;

    // From its feet at (960, 60) the cat goes to the nearer side of the target.
    const Case cases[] = {
        {"no screens", noScreens, std::nullopt},
        {"off every screen", request({2000, 400}), std::nullopt},
        {"on the screen's right edge", midOnly({1920, 400}), StrikePlan{Band::mid, Facing::right, {1860, 330}, 7, 0}},
        {"only low", lowOnly, StrikePlan{Band::low, Facing::left, {655, 370}, 7, 0}},
        {"neither", neither, std::nullopt},
        {"both reach: the shorter way", request({600, 400}), StrikePlan{Band::mid, Facing::left, {660, 330}, 7, 0}},
        {"a full tie goes to low", sameContacts, StrikePlan{Band::low, Facing::left, {660, 330}, 7, 0}},
        {"within 1.5 points of the visible bottom stands on it", request({600, 131.4}),
         StrikePlan{Band::mid, Facing::left, {660, 60}, 7, 0}},
        {"below the lowest stance the band stays and tells the gap", midOnly({600, 40}),
         StrikePlan{Band::mid, Facing::left, {660, 4}, 7, 34}},
        {"a band that reaches wins over one that cannot", request({600, 40}),
         StrikePlan{Band::low, Facing::left, {655, 10}, 7, 0}},
        {"too high for either band", request({600, 1050}), std::nullopt},
        {"at the left edge only the right side fits", midOnly({20, 400}),
         StrikePlan{Band::mid, Facing::left, {80, 330}, 7, 0}},
        {"right of the cat it stands on the left", midOnly({1200, 400}),
         StrikePlan{Band::mid, Facing::right, {1140, 330}, 7, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PawStrikePlanner::plan(c.request);
        ASSERT_EQ(plan.has_value(), c.plan.has_value());
        if (plan) {
            EXPECT_EQ(plan->band, c.plan->band);
            EXPECT_EQ(plan->facing, c.plan->facing);
            EXPECT_NEAR(plan->feet.x, c.plan->feet.x, 1e-9);
            EXPECT_NEAR(plan->feet.y, c.plan->feet.y, 1e-9);
            EXPECT_EQ(plan->display, c.plan->display);
            EXPECT_NEAR(plan->shortfall, c.plan->shortfall, 1e-9);
        }
    }
}

TEST(PawStrikePlannerTest, TheFloorSnapsOnlyWithinOneAndAHalfPoints)
{
    StrikeRequest at = midOnly({600, 0});
    for (const auto& [above, feetY] : {std::pair{1.5, 60.0}, std::pair{-1.5, 60.0}, std::pair{1.6, 61.6}}) {
        at.target.y = 60 + above + 70;
        EXPECT_NEAR(PawStrikePlanner::plan(at)->feet.y, feetY, 1e-9) << above;
    }
    // Without a dock the lowest stance is the screen's own edge.
    EXPECT_EQ(PawStrikePlanner::lowestStance(kScreen), 4);
    EXPECT_EQ(PawStrikePlanner::lowestStance(ScreenDesc{1, {0, 0, 800, 600}, {0, 0, 800, 575}}), 0);
}

TEST(PawStrikePlannerTest, PanelsPushTheCatToTheClearSideOrAreCoveredWhenNoSideIsClear)
{
    // At the target (600, 400) the right-facing cat spans x 490..600, the
    // left-facing one 600..710, both y 330..462.
    StrikeRequest r = midOnly({600, 400});
    r.feet = {400, 60};
    r.avoid = {Rect{480, 300, 100, 200}};
    EXPECT_EQ(PawStrikePlanner::plan(r)->facing, Facing::left) << "away from the panel, though farther";

    r.avoid = {Rect{440, 300, 100, 200}, Rect{650, 300, 100, 200}};
    const auto covered = PawStrikePlanner::plan(r);
    ASSERT_TRUE(covered) << "both sides blocked still plans";
    EXPECT_EQ(covered->facing, Facing::right) << "the nearer side";

    // Touching edges do not block.
    r.feet = {960, 60};
    r.avoid = {Rect{710, 330, 100, 132}, Rect{600, 462, 100, 50}};
    EXPECT_EQ(PawStrikePlanner::plan(r)->facing, Facing::left);

    // Both bands reach the target (600, 300): mid stands at 230, low at 270.
    r = request({600, 300});
    r.avoid = {Rect{0, 100, 1920, 150}};
    EXPECT_EQ(PawStrikePlanner::plan(r)->band, Band::low) << "the mid cat would reach down into the panel";
    r.avoid = {Rect{0, 365, 1920, 200}};
    EXPECT_EQ(PawStrikePlanner::plan(r)->band, Band::mid) << "the low cat would reach up into the panel";
}

TEST(PawStrikePlannerTest, AtEqualDistanceTheCatKeepsItsFacing)
{
    StrikeRequest r = midOnly({600, 400});
    r.feet = {600, 60};
    r.facing = Facing::left;
    EXPECT_EQ(PawStrikePlanner::plan(r)->facing, Facing::left);
    r.facing = Facing::right;
    EXPECT_EQ(PawStrikePlanner::plan(r)->facing, Facing::right);
    // A screen too narrow for either side.
    r.displays = {ScreenDesc{1, {0, 0, 150, 600}, {0, 0, 150, 600}}};
    r.target = {75, 100};
    EXPECT_EQ(PawStrikePlanner::plan(r), std::nullopt);
}

} // namespace
} // namespace nemi
