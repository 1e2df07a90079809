#include "overlay/OverlayManager.h"

#include "overlay/OverlayWindow.h"

#include "support/overlay/DesktopTest.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

class DesktopCatTest : public test::DesktopTest {
protected:
    const QColor orange{255, 149, 0};
};

// The whole overlay as the program runs it, on the private 1920 x 1080 X
// screen: its own frame clock, pointer and windows, over an ordinary window.
TEST_F(DesktopCatTest, TheBoxStandsOnTheScreenBottomCanBeDraggedAndLetsClicksBesideItThrough)
{
    test::ClickTarget& below = showWhiteDesktop();

    MemorySettingsStore settings;
    OverlayManager overlay({}, settings);
    ASSERT_TRUE(overlay.showsPlaceholder());
    ASSERT_NE(overlay.clock(), nullptr);

    // The regular box is 94 x 113 points with its feet at the middle of the
    // screen's bottom edge (x 960, y 1080 in X's coordinates).
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }))
        << "the box stands on the bottom of the screen";
    EXPECT_EQ(test::rootPixel(display(), QPoint(960, 1080 - 100)), orange);
    EXPECT_EQ(test::rootPixel(display(), QPoint(960, 1080 - 130)), QColor(Qt::white)) << "above the box";
    EXPECT_EQ(test::rootPixel(display(), QPoint(1100, 1075)), QColor(Qt::white)) << "beside the box";
    EXPECT_EQ(test::rootPixel(display(), QPoint(0, 0)), QColor(Qt::white)) << "no pixel of ours in the corner";

    X11Probe::click(display(), QPoint(1300, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return below.presses == 1; })) << "a click beside the box reaches the window";

    // Hovering makes the box clickable; the press picks the cat up and the drag carries it.
    X11Probe::movePointer(display(), QPoint(960, 1030));
    ASSERT_TRUE(processEventsUntil([&] { return !overlay.windows()[0]->ignoresMouseEvents(); }));
    X11Probe::press(display(), QPoint(960, 1030));
    for (int i = 1; i <= 10; ++i) {
        X11Probe::movePointer(display(), QPoint(960 - 20 * i, 1030 - 40 * i));
        processEventsUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(processEventsUntil([&] { return overlay.engine().snapshot().phase == PetPhase::dragged; }))
        << "the cat is held";
    EXPECT_TRUE(processEventsUntil([&] { return overlay.engine().snapshot().feet.y > 200; }))
        << "and carried up with the pointer, to " << overlay.engine().snapshot().feet.y;
    X11Probe::release(display(), QPoint(760, 630));
    EXPECT_TRUE(processEventsUntil([&] { return overlay.engine().snapshot().phase != PetPhase::dragged; }));
    EXPECT_EQ(below.presses, 1) << "the press on the cat never reached the window below";
}

// A compositing manager that stops must not leave the overlay's full-screen
// window over the desktop (its transparent pixels would show black), and one
// that starts lets the window be whole again.
TEST_F(DesktopCatTest, ACompositorThatStopsOrStartsNeverLeavesTheDesktopCovered)
{
    showWhiteDesktop();
    ASSERT_TRUE(startCompositor());

    MemorySettingsStore settings;
    OverlayManager overlay({}, settings);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }));
    const WId window = overlay.windows()[0]->winId();
    const QRect cat = onScreen(overlay.catFrame(), 2);

    expectTheDesktopShowsOnceTheCompositorStops(window, cat);
    EXPECT_EQ(test::rootPixel(display(), QPoint(960, 1075)), orange);
    expectTheWindowWholeOnceTheCompositorStarts(window, cat);
    EXPECT_EQ(test::rootPixel(display(), QPoint(960, 1075)), orange);
}

} // namespace
} // namespace nemi
