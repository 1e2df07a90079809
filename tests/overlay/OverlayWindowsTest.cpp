#include "overlay/OverlayWindows.h"

#include "overlay/OverlayInteraction.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"

#include "support/overlay/X11Session.h"
#include "support/platform/FakeCompositor.h"
#include "support/platform/RecordingWindowShaper.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

struct NoInteraction final : OverlayInteraction {
    void overlayMouseDown(Vec2) override {}
    void overlayMouseDragged(Vec2) override {}
    void overlayMouseUp(Vec2) override {}
};

TEST(OverlayWindowsLookup, OverlappingWindowsAreTheFramesTheRectangleIntersects)
{
    const std::vector<Rect> frames{{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}};
    EXPECT_EQ(OverlayWindows::overlapping({150, 10, 100, 20}, frames), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(OverlayWindows::overlapping({20, 10, 10, 10}, frames), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(OverlayWindows::overlapping({100, 10, 0, 20}, frames).empty()) << "a rectangle without width";
    EXPECT_TRUE(OverlayWindows::overlapping({150, 10, 100, 20}, {}).empty());
    EXPECT_TRUE(OverlayWindows::overlapping({}, frames).empty()) << "a vanished cat is in no window";
}

TEST(OverlayWindowsLookup, OverlappingIntoKeptIndicesSaysWhenTheyChanged)
{
    // A cat crossing three windows in turn, each step against the indices the step before left.
    const std::vector<Rect> frames{{0, 0, 100, 100}, {100, 0, 100, 100}, {200, 0, 100, 100}};
    struct Step {
        Rect cat;
        std::vector<std::size_t> hosts;
        bool changed;
        const char* why;
    };
    const std::vector<Step> steps{
        {{20, 10, 10, 10}, {0}, true, "appears in the first window"},
        {{30, 10, 10, 10}, {0}, false, "moves within it"},
        {{90, 10, 20, 10}, {0, 1}, true, "reaches into the second"},
        {{150, 10, 100, 10}, {1, 2}, true, "leaves the first for the second and third"},
        {{120, 10, 10, 10}, {1}, true, "backs out of the third"},
        {{50, 10, 200, 10}, {0, 1, 2}, true, "stretches over all three"},
        {{250, 10, 10, 10}, {2}, true, "only the last is left"},
        {{}, {}, true, "vanishes"},
        {{}, {}, false, "stays away"},
    };
    std::vector<std::size_t> hosts;
    for (const Step& step : steps) {
        EXPECT_EQ(OverlayWindows::overlapping(step.cat, frames, hosts), step.changed) << step.why;
        EXPECT_EQ(hosts, step.hosts) << step.why;
    }
}

// The windows of the private 1920 x 1080 screen, shaped by a recorder.
class OverlayWindowsTest : public test::X11Test {
protected:
    test::RecordingWindowShaper shaper;
    test::FakeCompositor compositor;
    NoInteraction interaction;
};

TEST_F(OverlayWindowsTest, FindsTheWindowOfAPointAndLetsOnlyTheCatsWindowTakeClicks)
{
    OverlayWindows windows(shaper, &compositor);
    EXPECT_EQ(windows.containing({10, 10}), nullptr) << "no windows yet";
    windows.rebuild(interaction);
    ASSERT_EQ(windows.all().size(), 1u);
    OverlayWindow* only = windows.all()[0].get();
    EXPECT_EQ(windows.containing({10, 10}), only);
    EXPECT_EQ(windows.containing({-5000, 10}), only) << "outside every window, the first";

    EXPECT_TRUE(windows.setCatFrame({100, 0, 60, 80}));
    EXPECT_EQ(windows.clickHosts(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(only->overlayView().catFrameGlobal(), (Rect{100, 0, 60, 80}));
    EXPECT_FALSE(windows.setCatFrame({110, 0, 60, 80})) << "the same window still holds the cat";
    windows.applyClickThrough(false);
    EXPECT_FALSE(only->ignoresMouseEvents());

    EXPECT_TRUE(windows.setCatFrame({}));
    windows.applyClickThrough(false);
    EXPECT_TRUE(only->ignoresMouseEvents()) << "a window without the cat never takes a click";
}

TEST_F(OverlayWindowsTest, AWindowBelongsToTheScreenWhoseOriginIsWithinAPoint)
{
    OverlayWindows windows(shaper, &compositor);
    windows.rebuild(interaction);
    OverlayWindow& window = *windows.all()[0];
    const auto covered = [](std::int64_t id) { return id == 7; };

    windows.applyFullscreenVisibility({{7, {0.5, -0.5, 1920, 1080}, {}}}, covered);
    EXPECT_FALSE(window.isVisible()) << "half a point off is still its screen, which is covered";
    windows.applyFullscreenVisibility({{7, {1, 0, 1920, 1080}, {}}}, covered);
    EXPECT_TRUE(window.isVisible()) << "a point off is no screen of its own";
    windows.applyFullscreenVisibility({{8, {0, 0, 1920, 1080}, {}}}, covered);
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace nemi
