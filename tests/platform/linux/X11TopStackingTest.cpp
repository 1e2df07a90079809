#include "platform/linux/X11TopStacking.h"

#include "support/overlay/ForeignWindows.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nemi {
namespace {

// The program's unmanaged windows against another program's windows raised
// as a window manager raises them: the stack is read back from the server.
class X11TopStackingTest : public test::X11Test {
protected:
    // The root's children, bottom to top, as another client reads them.
    std::vector<unsigned long> stack()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(others->display(), DefaultRootWindow(others->display()), &root, &parent, &children, &count);
        std::vector<unsigned long> order(children, children + count);
        if (children) {
            XFree(children);
        }
        return order;
    }
    std::ptrdiff_t place(unsigned long window)
    {
        const std::vector<unsigned long> order = stack();
        return std::find(order.begin(), order.end(), window) - order.begin();
    }

    static std::unique_ptr<QWidget> unmanaged(const QRect& geometry)
    {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window->setGeometry(geometry);
        return window;
    }
    bool shown(QWidget& window)
    {
        window.show();
        return processEventsUntil([&] { return window.windowHandle()->isExposed(); });
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        others = std::make_unique<test::ForeignWindows>(session().displayName().toUtf8());
    }

    std::unique_ptr<test::ForeignWindows> others;
};

TEST_F(X11TopStackingTest, RaisesTheOverlayAndThenThePanelsAboveAManagedWindowButNotAboveAnotherProgramsMenu)
{
    const std::unique_ptr<X11TopStacking> stacking = X11TopStacking::open();
    ASSERT_NE(stacking, nullptr);
    // The panel is shown first; the screen-covering window still ends below it.
    const std::unique_ptr<QWidget> panel = unmanaged(QRect(100, 100, 200, 100));
    ASSERT_TRUE(shown(*panel));
    const std::unique_ptr<QWidget> overlay = unmanaged(QGuiApplication::primaryScreen()->geometry());
    ASSERT_TRUE(shown(*overlay));
    const unsigned long panelId = panel->winId();
    const unsigned long overlayId = overlay->winId();
    EXPECT_TRUE(processEventsUntil([&] { return place(overlayId) < place(panelId); })) << "the overlay below the panel";

    // A managed window mapped on top, then one raised: ours go above each.
    const unsigned long managed = others->create(QRect(0, 0, 300, 300));
    XSync(others->display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return place(managed) < place(overlayId) && place(overlayId) < place(panelId); }))
        << "above a window mapped later";
    const unsigned long second = others->create(QRect(50, 50, 300, 300));
    XSync(others->display(), False);
    ASSERT_TRUE(processEventsUntil([&] { return place(second) < place(overlayId); }));
    XRaiseWindow(others->display(), managed);
    XSync(others->display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return place(managed) < place(overlayId) && place(overlayId) < place(panelId); }))
        << "above a window raised";

    // Moving a window changes no order and raises nothing; another
    // program's menu stays above ours.
    const unsigned long menu = others->create(QRect(400, 400, 100, 100), {.overrideRedirect = true});
    XSync(others->display(), False);
    XMoveWindow(others->display(), managed, 20, 20);
    XSync(others->display(), False);
    // The wait is the check: a raise of ours would come within it.
    EXPECT_FALSE(processEventsUntil([&] { return place(menu) < place(panelId); }, 200));
    EXPECT_GT(place(menu), place(panelId)) << "the other program's menu stays on top";
}

// A server that another client holds answers the stack's reading only once
// it lets go, however late: ours are raised then.
TEST_F(X11TopStackingTest, AWindowMappedWhileAnotherClientHoldsTheServerIsStackedBelowOursOnceItLetsGo)
{
    const std::unique_ptr<X11TopStacking> stacking = X11TopStacking::open();
    ASSERT_NE(stacking, nullptr);
    const std::unique_ptr<QWidget> panel = unmanaged(QRect(100, 100, 200, 100));
    ASSERT_TRUE(shown(*panel));
    const unsigned long panelId = panel->winId();

    XGrabServer(others->display());
    const unsigned long managed = others->create(QRect(0, 0, 300, 300));
    XSync(others->display(), False);
    // The wait is the behaviour under test: the server held a while, as a
    // busy one may be.
    processEventsUntil([] { return false; }, 600);
    XUngrabServer(others->display());
    XSync(others->display(), False);
    EXPECT_TRUE(processEventsUntil([&] { return place(managed) < place(panelId); })) << "left below the window";
}

} // namespace
} // namespace nemi
