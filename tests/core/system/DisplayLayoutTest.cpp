#include "core/system/CaptureSizing.h"
#include "core/system/DisplayLayout.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

DisplayInfo display(std::int64_t id, double x, double y, double w, double h, double scale = 1, bool main = false)
{
    return {id, w, h, scale, x, y, main};
}

// A laptop below and left of a larger main display.
const DisplayInfo mainDisplay = display(1, 0, 0, 1440, 900, 2, true);
const DisplayInfo side = display(2, -1280, 900, 1280, 800);

TEST(DisplayLayout, AnswersWhichDisplayIsMainHoldsAPointAndSpansTheDesktop)
{
    const DisplayLayout layout{{side, mainDisplay}};
    EXPECT_EQ(layout.main(), mainDisplay);
    EXPECT_EQ(DisplayLayout{{side}}.main(), side) << "without a flag the first display is main";
    EXPECT_EQ(layout.display(2), side);
    EXPECT_EQ(layout.display(3), std::nullopt);
    EXPECT_EQ(layout.unionRect(), (GlobalRect{-1280, 0, 2720, 1700}));

    const struct {
        GlobalPoint point;
        std::optional<std::int64_t> display;
    } cases[] = {
        {{0, 0}, 1}, // the top-left edges are inside
        {{1439.9, 899.9}, 1},
        {{1440, 10}, std::nullopt}, // the right edge is outside
        {{10, 900}, std::nullopt}, // so is the bottom edge; (10, 900) lies right of the side display
        {{-1280, 900}, 2},
        {{-0.1, 1699.9}, 2},
        {{-1, 899.9}, std::nullopt}, // between the two
    };
    for (const auto& c : cases) {
        const std::optional<DisplayInfo> found = layout.display(c.point);
        EXPECT_EQ(found ? std::optional(found->display) : std::nullopt, c.display) << c.point.x << ", " << c.point.y;
    }

    const DisplayLayout empty;
    EXPECT_EQ(empty.main(), std::nullopt);
    EXPECT_EQ(empty.unionRect(), std::nullopt);
    EXPECT_EQ(empty.display(GlobalPoint{0, 0}), std::nullopt);
}

TEST(EpochTracker, OnlyALayoutThatReallyChangedRaisesTheEpoch)
{
    EpochTracker tracker{7, DisplayLayout{{mainDisplay, side}}};
    EXPECT_FALSE(tracker.observe(DisplayLayout{{side, mainDisplay}})) << "the same displays in another order";
    EXPECT_EQ(tracker.epoch, 7);
    EXPECT_EQ(tracker.layout, (DisplayLayout{{mainDisplay, side}})) << "the first order is kept";

    DisplayInfo rescaled = side;
    rescaled.scale = 2;
    EXPECT_TRUE(tracker.observe(DisplayLayout{{mainDisplay, rescaled}}));
    EXPECT_EQ(tracker.epoch, 8);
    EXPECT_FALSE(tracker.observe(DisplayLayout{{rescaled, mainDisplay}}));

    DisplayInfo demoted = mainDisplay;
    demoted.main = false;
    EXPECT_TRUE(tracker.observe(DisplayLayout{{demoted, rescaled}})) << "every field counts, the main flag too";
    tracker.bump();
    EXPECT_EQ(tracker.epoch, 10);
    EXPECT_TRUE(tracker.observe(DisplayLayout{})) << "losing every display is a change";
    EXPECT_EQ(tracker.epoch, 11);
}

TEST(CaptureSizing, SendsTheDisplaysPointsSizeCutToTheLongEdge)
{
    const struct {
        double w, h;
        std::int64_t longEdge;
        std::int64_t width, height;
    } cases[] = {
        {1440, 900, 1280, 1280, 800},
        {1512, 982, 1280, 1280, 831},
        {900, 1600, 1280, 720, 1280},
        {1024, 768, 1280, 1024, 768}, // never enlarged
        {1280, 800, 1280, 1280, 800},
        {0, 0, 1280, 1, 1},
        {-5, 10, 1280, 1, 10}, // a broken width still gives a picture
        {100000, 1, 1280, 1280, 1}, // a side never rounds to nothing
        {2000, 1001, 1000, 1000, 501}, // 500.5 rounds away from zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaptureSizing::sentSize(c.w, c.h, c.longEdge), (CaptureSizing::PixelSize{c.width, c.height}))
            << c.w << " x " << c.h;
    }

    const ScreenMeta meta = CaptureSizing::screenMeta(display(5, -1512, 20, 1512, 982, 2), 4);
    const ScreenMeta expected{5, 1280, 831, 2, -1512, 20, 1512, 982, 4};
    EXPECT_EQ(meta, expected) << "the display's own scale, not the picture's ratio";
}

} // namespace
} // namespace nemi
