#include "overlay/OverlayManager.h"

#include "overlay/OverlayWindow.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "system/DesktopScreenSource.h"
#include "system/DrawnRegions.h"

#include "support/overlay/DesktopTest.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <future>

#include <X11/Xlib.h>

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
    ASSERT_TRUE(processEventsUntil([&] {
        return !overlay.windows()[0]->ignoresMouseEvents()
            && X11Probe::takesInputAt(display(), overlay.windows()[0]->winId(), QPoint(960, 1030));
    }));
    X11Probe::press(display(), QPoint(960, 1030));
    // The waits are the behaviour under test: a hand's pace, which the drag follows.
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
    expectTheWindowWholeOnceTheCompositorStarts([&] { return overlay.windows()[0]->winId(); }, cat);
    EXPECT_EQ(test::rootPixel(display(), QPoint(960, 1075)), orange);
}

// Under a compositor the overlay's window covers the whole screen and draws
// with alpha, so its shape tells nothing: a picture for computer use fills
// where the windows say they draw, the cat, and shows the desktop around it.
TEST_F(DesktopCatTest, UnderACompositorACaptureFillsTheCatAndShowsTheDesktopAroundIt)
{
    if (!test::nameReachesServer(display())) {
        GTEST_SKIP() << "The display's name reaches another X server here; a compositor started by name would "
                        "composite that one.";
    }
    ASSERT_TRUE(startCompositor());
    // Another application's white window as the desktop: a window of this
    // process would be left out of the picture itself.
    test::ForeignWindows other(session().displayName().toLocal8Bit());
    ASSERT_TRUE(other.isOpen());
    const unsigned long desktop = other.create(QRect(0, 0, 1920, 1080));
    XSetWindowBackground(other.display(), desktop, WhitePixel(other.display(), DefaultScreen(other.display())));
    XClearWindow(other.display(), desktop);
    XSync(other.display(), False);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 540)) == QColor(Qt::white); }));

    const auto regions = std::make_shared<DrawnRegions>();
    MemorySettingsStore settings;
    OverlayManager::Environment environment;
    environment.drawnRegions = regions.get();
    auto overlay = std::make_unique<OverlayManager>(std::move(environment), settings);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }));
    ASSERT_TRUE(overlay->windows()[0]->isCompositing()) << "the window is whole";

    std::shared_ptr<DesktopInspection> inspection = X11DesktopInspection::openForQt(nullptr);
    ASSERT_TRUE(inspection);
    ASSERT_EQ(inspection->displays().size(), 1u);
    DesktopScreenSource screen(inspection, X11ScreenGrabber::openForQt());
    screen.setDrawnRegion([regions](std::int64_t window) { return regions->of(window); });
    // From a thread of its own, as computer use captures, while the GUI thread runs.
    auto captured = std::async(std::launch::async,
        [&] { return screen.capture({inspection->displays().front().display, 1920, 1080, std::nullopt, true}); });
    ASSERT_TRUE(processEventsUntil(
        [&] { return captured.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    const std::expected<QImage, CaptureFailure> shot = captured.get();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->size(), QSize(1920, 1080));

    const QColor white(Qt::white);
    const QRect cat = onScreen(overlay->catFrame(), 0);
    struct Case {
        const char* where;
        QPoint at;
        QColor expected;
    };
    const Case cases[] = {
        {"the cat's middle", cat.center(), DesktopScreenSource::fill()},
        {"the cat's feet", QPoint(960, 1075), DesktopScreenSource::fill()},
        {"above the cat", QPoint(960, cat.top() - 20), white},
        {"beside the cat", QPoint(cat.right() + 40, 1075), white},
        {"the screen's corner", QPoint(0, 0), white},
        {"the screen's left half, away from the pointer drawn in its middle", QPoint(480, 540), white},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shot->pixelColor(c.at), c.expected) << c.where << " at " << c.at.x() << ", " << c.at.y();
    }

    // A window closed says nothing any more.
    const auto window = static_cast<std::int64_t>(overlay->windows()[0]->winId());
    ASSERT_TRUE(regions->of(window));
    overlay.reset();
    EXPECT_EQ(regions->of(window), std::nullopt);
}

} // namespace
} // namespace nemi
