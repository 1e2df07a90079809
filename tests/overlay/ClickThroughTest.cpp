#include "overlay/DesktopPointer.h"
#include "overlay/HitTesting.h"
#include "overlay/OverlayInteraction.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/linux/X11PointerMotion.h"
#include "platform/linux/X11WindowShaper.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace nemi {
namespace {

struct CountedInteraction final : OverlayInteraction {
    int downs = 0;
    int ups = 0;
    void overlayMouseDown(Vec2) override { ++downs; }
    void overlayMouseDragged(Vec2) override {}
    void overlayMouseUp(Vec2) override { ++ups; }
};

class ClickThroughTest : public test::X11Test {};

// The real pieces together on the private X server: the pointer's motion
// switches the window, the cat takes its press, the desktop keeps the rest.
TEST_F(ClickThroughTest, TheCatTakesItsClicksAndTheDesktopKeepsTheRest)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    test::ClickTarget below(screen->geometry());
    below.show();
    ASSERT_TRUE(processEventsUntil([&] { return below.windowHandle()->isExposed(); }));

    X11WindowShaper shaper;
    OverlayWindow window(screen, shaper);
    CountedInteraction interaction;
    const Rect cat{100, 0, 60, 80};
    window.overlayView().setInteraction(&interaction);
    window.overlayView().setCatFrameGlobal(cat);
    window.orderFront();
    ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));

    auto motion = X11PointerMotion::open();
    ASSERT_NE(motion, nullptr);
    HitTesting hitTesting([&] { return cat; }, [&](bool ignores) { window.setIgnoresMouseEvents(ignores); },
        desktopPointerLocation, std::move(motion));

    test::X11Probe::click(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return below.presses == 1; }));
    EXPECT_TRUE(window.ignoresMouseEvents());

    test::X11Probe::movePointer(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return !window.ignoresMouseEvents(); }));
    test::X11Probe::click(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return interaction.ups == 1; }));
    EXPECT_EQ(interaction.downs, 1);
    EXPECT_EQ(below.presses, 1);

    test::X11Probe::movePointer(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return window.ignoresMouseEvents(); }));
    test::X11Probe::click(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return below.presses == 2; }));
}

// With a compositor the window is whole. Another program warps the pointer
// off the cat, which no motion reports: a click where it now is reaches
// the window below, and the window lets clicks through again by the next
// frame.
TEST_F(ClickThroughTest, AWarpOffTheCatLeavesTheNextClickToTheDesktop)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    test::ClickTarget below(screen->geometry());
    below.show();
    ASSERT_TRUE(processEventsUntil([&] { return below.windowHandle()->isExposed(); }));

    X11WindowShaper shaper;
    OverlayWindow window(screen, shaper);
    window.setCompositing(true);
    CountedInteraction interaction;
    const Rect cat{100, 0, 60, 80};
    window.overlayView().setInteraction(&interaction);
    window.setCatFrame(cat);
    window.orderFront();
    ASSERT_TRUE(processEventsUntil([&] { return window.windowHandle()->isExposed(); }));
    auto motion = X11PointerMotion::open();
    ASSERT_NE(motion, nullptr);
    HitTesting hitTesting([&] { return cat; }, [&](bool ignores) { window.setIgnoresMouseEvents(ignores); },
        desktopPointerLocation, std::move(motion));
    test::X11Probe::movePointer(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return !window.ignoresMouseEvents(); }));

    XWarpPointer(display(), None, DefaultRootWindow(display()), 0, 0, 0, 0, 400, 1040);
    XSync(display(), False);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XSync(display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return below.presses == 1; })) << "the click after the warp stayed with the cat";
    EXPECT_EQ(interaction.downs, 0);
    hitTesting.refresh(false, hitTesting.pointer());
    EXPECT_TRUE(window.ignoresMouseEvents()) << "a frame after the warp the window still takes clicks";
}

} // namespace
} // namespace nemi
