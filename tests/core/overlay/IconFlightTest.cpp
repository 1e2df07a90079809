#include "core/overlay/IconBounce.h"
#include "core/overlay/IconFlight.h"
#include "core/overlay/IconLift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace nemi {
namespace {

const Rect desk{0, 0, 1440, 900};
const Rect icon64{200, 500, 64, 64};

ScreenDesc flightScreen(Rect frame, Rect visible)
{
    return {.id = 1, .frame = frame, .visibleFrame = visible};
}

TEST(IconFlightTest, IntoATargetFollowsTheSharedShape)
{
    const IconFlight f = IconFlight::into({800, 0, 64, 64}, icon64, desk, 1.06, 0, std::nullopt);
    EXPECT_EQ(f.start, (Vec2{232, 532}));
    EXPECT_EQ(f.end, (Vec2{832, 32}));
    EXPECT_NEAR(f.control.x, 532, 1e-9);
    EXPECT_NEAR(f.control.y, 766.3, 0.05);
    EXPECT_NEAR(f.duration, 0.795, 0.0005);
    EXPECT_NEAR(f.spin, -0.345, 0.0005);
    EXPECT_DOUBLE_EQ(f.endScale, 0.45);
    EXPECT_DOUBLE_EQ(f.startScale, 1.06);
    EXPECT_EQ(f.ending, IconFlight::Ending::into);
    EXPECT_EQ(f.samples(60).size(), 49u);
    EXPECT_EQ(f.samples(60).front().center, f.start);
    EXPECT_EQ(f.samples(60).back().center, f.end);
    EXPECT_EQ(f.samples(60).back().alpha, 0);
}

TEST(IconFlightTest, ArcDurationSpinAndEndScaleKeepTheirBounds)
{
    // A 10-point icon so the ceiling (display top less half the icon) stays out of the way.
    const Rect small{500, 100, 10, 10};
    struct Case {
        const char* name;
        Rect target;
        Rect icon;
        double arc;
        double duration;
        double spin;
        double endScale;
    };
    const Case cases[] = {
        {"short flight: least arc", {600, 100, 10, 10}, small, 60, 0.625, -0.175, 0.45},
        {"800 points: most arc", {1300, 100, 10, 10}, small, 240, 0.8, -0.35, 0.45},
        {"1200 points on: longest, most spin, leftward", {-800, 100, 10, 10}, small, 240, 0.9, 0.45, 0.45},
        {"straight below spins clockwise", {500, 0, 10, 10}, small, 60, 0.625, -0.175, 0.45},
        {"64 into 8 stops at a tenth", {600, 500, 8, 8}, icon64, 0, 0, 0, 0.1},
        {"64 into 300 stops at full size", {600, 300, 300, 300}, icon64, 0, 0, 0, 1.0},
        {"a zero side divides by one", {600, 100, 2, 2}, {500, 100, 0, 10}, 60, 0, 0, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IconFlight f = IconFlight::into(c.target, c.icon, desk, 1.06, 0, std::nullopt);
        EXPECT_NEAR(f.endScale, c.endScale, 1e-9);
        if (c.arc > 0) {
            EXPECT_NEAR(f.control.y - std::max(f.start.y, f.end.y), c.arc, 1e-9);
        }
        if (c.duration > 0) {
            EXPECT_NEAR(f.duration, c.duration, 1e-9);
            EXPECT_NEAR(f.spin, c.spin, 1e-9);
        }
    }
}

TEST(IconFlightTest, TheArcNeverRisesAboveTheCeilingNorDipsBelowTheHigherEnd)
{
    // The target's centre lies above the ceiling (900 - 32): no rise at all.
    const IconFlight high = IconFlight::into({800, 860, 20, 20}, icon64, desk, 1.06, 0, std::nullopt);
    EXPECT_DOUBLE_EQ(high.control.y, 870);
    // Just under the ceiling: the rise stops at it.
    const IconFlight near = IconFlight::into({800, 790, 20, 20}, icon64, desk, 1.06, 0, std::nullopt);
    EXPECT_DOUBLE_EQ(near.control.y, 868);
}

TEST(IconFlightTest, PosesEaseFadeAndSample)
{
    EXPECT_EQ(IconFlight::ease(-1), 0);
    EXPECT_EQ(IconFlight::ease(0.25), 0.0625);
    EXPECT_EQ(IconFlight::ease(0.5), 0.5);
    EXPECT_EQ(IconFlight::ease(0.75), 0.9375);
    EXPECT_EQ(IconFlight::ease(2), 1);

    IconFlight f{.start = {0, 0},
                 .end = {100, 0},
                 .control = {50, 100},
                 .duration = 1,
                 .startScale = 1,
                 .endScale = 0.5,
                 .startRotation = 0.1,
                 .spin = -0.2,
                 .ending = IconFlight::Ending::away};
    const IconFlight::Pose mid = f.pose(0.5);
    EXPECT_EQ(mid.center, (Vec2{50, 50}));
    EXPECT_DOUBLE_EQ(mid.scale, 0.75);
    EXPECT_DOUBLE_EQ(mid.rotation, 0.0);
    EXPECT_EQ(mid.alpha, 1);
    // Away fades over the last 45 %, into over the last 15 %.
    EXPECT_NEAR(f.pose(0.775).alpha, 0.5, 1e-9);
    f.ending = IconFlight::Ending::into;
    EXPECT_EQ(f.pose(0.775).alpha, 1);
    EXPECT_NEAR(f.pose(0.925).alpha, 0.5, 1e-9);

    f.duration = 0.6;
    EXPECT_EQ(f.samples(60).size(), 37u);
    f.duration = 0.9;
    EXPECT_EQ(f.samples(60).size(), 55u);

    f.duration = 0;
    const IconFlight::Pose endPose{.center = {100, 0}, .scale = 0.5, .rotation = -0.1, .alpha = 0};
    EXPECT_EQ(f.pose(0), endPose);
    EXPECT_EQ(f.samples(60), (std::vector{endPose, endPose}));
}

TEST(IconFlightTest, TheDockEdgeIsTheWidestPanel)
{
    struct Case {
        const char* name;
        Rect visible;
        IconFlight::Edge edge;
    };
    const Case cases[] = {
        {"80 at the bottom", {0, 80, 1440, 820}, IconFlight::Edge::bottom},
        {"70 left, 24 bottom", {70, 24, 1370, 876}, IconFlight::Edge::left},
        {"60 right", {0, 0, 1380, 900}, IconFlight::Edge::right},
        {"1 everywhere: hidden", {1, 1, 1438, 898}, IconFlight::Edge::bottom},
        {"left and right tie above the bottom", {50, 10, 1340, 890}, IconFlight::Edge::left},
        {"none", desk, IconFlight::Edge::bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconFlight::dockEdge(flightScreen(desk, c.visible)), c.edge);
    }
}

TEST(IconFlightTest, AwayLeavesByTheFreeEdgeOrTowardAnotherDisplay)
{
    const ScreenDesc leftDock = flightScreen(desk, {70, 0, 1370, 900});
    const Rect icon{600, 400, 64, 64};
    const Rect catLeft{300, 300, 120, 120};
    const Rect catRight{900, 300, 120, 120};
    using E = IconFlight::Edge;
    EXPECT_EQ(IconFlight::awayEdge(E::left, icon, std::nullopt), E::left);
    EXPECT_EQ(IconFlight::awayEdge(E::bottom, icon, catLeft), E::bottom);
    EXPECT_EQ(IconFlight::awayEdge(E::left, icon, catLeft), E::right);
    EXPECT_EQ(IconFlight::awayEdge(E::left, icon, catRight), E::left);
    EXPECT_EQ(IconFlight::awayEdge(E::right, icon, catLeft), E::right);
    EXPECT_EQ(IconFlight::awayEdge(E::right, icon, catRight), E::left);
    const Rect level{582, 300, 100, 100};
    EXPECT_EQ(IconFlight::awayEdge(E::left, icon, level), E::left);
    EXPECT_EQ(IconFlight::awayEdge(E::right, icon, level), E::right);

    const IconFlight plain = IconFlight::away(icon, leftDock, std::nullopt, 1.06, 0, std::nullopt);
    EXPECT_EQ(plain.end, (Vec2{0, 432}));
    EXPECT_EQ(plain.endScale, IconFlight::awayScale);
    EXPECT_EQ(plain.ending, IconFlight::Ending::away);
    // A point on the icon's own display changes nothing.
    EXPECT_EQ(IconFlight::away(icon, leftDock, Vec2{100, 100}, 1.06, 0, std::nullopt), plain);
    // The cat on the left sends it off the right edge, clear of the cat.
    EXPECT_EQ(IconFlight::away(icon, leftDock, std::nullopt, 1.06, 0, catLeft).end, (Vec2{1440, 432}));
    // Toward another display: the end is that point clamped onto this one.
    EXPECT_EQ(IconFlight::away(icon, leftDock, Vec2{2000, 1200}, 1.06, 0, std::nullopt).end, (Vec2{1440, 900}));
}

TEST(IconFlightTest, TheBodyLeavesOutTheIconsOwnLane)
{
    // Half the scaled icon plus the clearance: 64 * 1.06 / 2 + 6 = 39.92 around x = 232.
    EXPECT_EQ(IconFlight::body({100, 0, 80, 80}, icon64, 1.06), (Rect{100, 0, 80, 80}));
    const auto cut = IconFlight::body({100, 0, 180, 80}, icon64, 1.06);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->maxX(), 232 - 39.92, 1e-9);
    const auto right = IconFlight::body({220, 0, 200, 80}, icon64, 1.06);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->minX(), 232 + 39.92, 1e-9);
    EXPECT_DOUBLE_EQ(right->maxX(), 420);
    EXPECT_EQ(IconFlight::body({182, 0, 100, 80}, icon64, 1.06), std::nullopt);
    EXPECT_EQ(IconFlight::body({195, 0, 60, 80}, icon64, 1.06), std::nullopt);
}

TEST(IconFlightTest, TheArcBendsAroundTheCatOrKeepsTheFewestCrossings)
{
    const Rect icon{1000, 100, 64, 64};
    const Rect target{100, 100, 64, 64};

    // A low cat between icon and target: an arc over it clears it.
    const Rect lowCat{500, 0, 120, 260};
    const IconFlight usual = IconFlight::into(target, icon, desk, 1.06, 0, std::nullopt);
    const auto lowBody = IconFlight::body(lowCat, icon, 1.06);
    ASSERT_TRUE(lowBody);
    ASSERT_GT(usual.crossings(*lowBody, icon), 0);
    const IconFlight bent = IconFlight::into(target, icon, desk, 1.06, 0, lowCat);
    EXPECT_EQ(bent.crossings(*lowBody, icon), 0);
    EXPECT_NE(bent.control, usual.control);
    EXPECT_EQ(bent.start, usual.start);
    EXPECT_EQ(bent.end, usual.end);

    // A cat as tall as the display: no arc gets past; the fewest crossings win.
    const Rect wall{400, 0, 300, 900};
    const auto wallBody = IconFlight::body(wall, icon, 1.06);
    ASSERT_TRUE(wallBody);
    const IconFlight best = IconFlight::into(target, icon, desk, 1.06, 0, wall);
    const int kept = best.crossings(*wallBody, icon);
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, usual.crossings(*wallBody, icon));
    const double low = std::min({icon.h / 2, usual.start.y, usual.end.y});
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j <= 40; ++j) {
            IconFlight trial = usual;
            trial.control = {std::clamp(usual.start.x + k * icon.w, 0.0, 1440.0), low + (868 - low) * j / 40};
            EXPECT_GE(trial.crossings(*wallBody, icon), kept);
        }
    }

    // A cat centred on the icon's lane gives no body: the usual flight.
    EXPECT_EQ(IconFlight::into(target, icon, desk, 1.06, 0, Rect{982, 0, 100, 900}), usual);
}

TEST(IconFlightTest, LiftAndBounceFollowTheTime)
{
    EXPECT_EQ(IconLift::scaleAt(0), 1);
    EXPECT_DOUBLE_EQ(IconLift::scaleAt(0.04), 1.03);
    EXPECT_EQ(IconLift::scaleAt(1), IconLift::scale);
    EXPECT_EQ(IconLift::rotation(0.05), 0);
    EXPECT_NEAR(IconLift::rotation(0.08), -0.04, 1e-12);
    EXPECT_NEAR(IconLift::rotation(0.16), 0.04, 1e-12);
    EXPECT_NEAR(IconLift::rotation(0.20), 0, 1e-12);
    EXPECT_NEAR(IconLift::rotation(0.08 + 5 * 0.16), -0.04, 1e-9);

    const std::vector<double> bounce = IconBounce::samples(60);
    ASSERT_EQ(bounce.size(), 23u);
    EXPECT_EQ(bounce.front(), 1);
    EXPECT_EQ(bounce.back(), 1);
    EXPECT_NEAR(IconBounce::scale(0.046), 1.118, 0.002);
    EXPECT_EQ(IconBounce::scale(-0.1), 1);
    EXPECT_EQ(IconBounce::scale(0.36), 1);
    EXPECT_GT(*std::max_element(bounce.begin(), bounce.end()), 1.1);
}

} // namespace
} // namespace nemi
