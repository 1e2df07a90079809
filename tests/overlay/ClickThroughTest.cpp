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

#include <memory>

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

// The real pieces together on the private X server: a window below standing
// in for the desktop, the overlay window of the screen with a cat on it, and
// the hit testing following the pointer's raw motion.
class ClickThroughTest : public test::X11Test {
protected:
    void show(bool compositing)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        below = std::make_unique<test::ClickTarget>(screen->geometry());
        below->show();
        ASSERT_TRUE(processEventsUntil([&] { return below->windowHandle()->isExposed(); }));
        window = std::make_unique<OverlayWindow>(screen, shaper);
        window->setCompositing(compositing);
        window->overlayView().setInteraction(&interaction);
        window->setCatFrame(cat);
        window->orderFront();
        ASSERT_TRUE(processEventsUntil([&] { return window->windowHandle()->isExposed(); }));
        auto motion = X11PointerMotion::open();
        ASSERT_NE(motion, nullptr);
        hitTesting = std::make_unique<HitTesting>([this] { return cat; },
            [this](bool ignores) { window->setIgnoresMouseEvents(ignores); }, desktopPointerLocation, std::move(motion));
    }

    const Rect cat{100, 0, 60, 80};
    X11WindowShaper shaper;
    CountedInteraction interaction;
    std::unique_ptr<test::ClickTarget> below;
    std::unique_ptr<OverlayWindow> window;
    std::unique_ptr<HitTesting> hitTesting;
};

// The pointer's motion switches the window, the cat takes its press, the
// desktop keeps the rest.
TEST_F(ClickThroughTest, TheCatTakesItsClicksAndTheDesktopKeepsTheRest)
{
    ASSERT_NO_FATAL_FAILURE(show(false));

    test::X11Probe::click(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return below->presses == 1; }));
    EXPECT_TRUE(window->ignoresMouseEvents());

    test::X11Probe::movePointer(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] {
        return !window->ignoresMouseEvents() && test::X11Probe::takesInputAt(display(), window->winId(), QPoint(130, 1040));
    }));
    test::X11Probe::click(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return interaction.ups == 1; }));
    EXPECT_EQ(interaction.downs, 1);
    EXPECT_EQ(below->presses, 1);

    test::X11Probe::movePointer(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] {
        return window->ignoresMouseEvents() && !test::X11Probe::takesInputAt(display(), window->winId(), QPoint(400, 1040));
    }));
    test::X11Probe::click(display(), QPoint(400, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return below->presses == 2; }));
}

// With a compositor the window is whole. Another program warps the pointer
// off the cat, which no motion reports: a click where it now is reaches
// the window below, and the window lets clicks through again by the next
// frame.
TEST_F(ClickThroughTest, AWarpOffTheCatLeavesTheNextClickToTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(show(true));
    test::X11Probe::movePointer(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return !window->ignoresMouseEvents(); }));

    XWarpPointer(display(), None, DefaultRootWindow(display()), 0, 0, 0, 0, 400, 1040);
    XSync(display(), False);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XSync(display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return below->presses == 1; })) << "the click after the warp stayed with the cat";
    EXPECT_EQ(interaction.downs, 0);
    hitTesting->refresh(false, hitTesting->pointer());
    EXPECT_TRUE(window->ignoresMouseEvents()) << "a frame after the warp the window still takes clicks";
}

} // namespace
} // namespace nemi
