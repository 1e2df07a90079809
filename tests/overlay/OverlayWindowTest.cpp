#include "overlay/OverlayWindow.h"

#include "platform/linux/X11WindowShaper.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/DeliveredClicks.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace nemi {
namespace {

using test::ClickTarget;

class OverlayWindowTest : public test::X11Test {
protected:
    QScreen* screen() const { return QGuiApplication::primaryScreen(); }

    static bool exposed(QWidget& widget)
    {
        return processEventsUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
    }

    X11WindowShaper shaper;
};

TEST_F(OverlayWindowTest, CoversItsScreenAboveEverythingOnEveryWorkspaceWithoutFocus)
{
    OverlayWindow window(screen(), shaper);
    EXPECT_EQ(window.geometry(), screen()->geometry());
    EXPECT_GE(window.maxRefreshRate(), 60);

    window.orderFront();
    ASSERT_TRUE(exposed(window));
    window.orderOut();
    window.orderFront();
    ASSERT_TRUE(exposed(window));

    EXPECT_EQ(test::X11Probe::cardinal(display(), window.winId(), "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
    const QStringList states = test::X11Probe::atomNames(display(), window.winId(), "_NET_WM_STATE");
    for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_EQ(states.count(QString::fromLatin1(state)), 1) << state << " in " << states.join(u' ').toStdString();
    }
    EXPECT_EQ(test::X11Probe::acceptsFocus(display(), window.winId()), false);
    // No window manager frames it, focuses it or moves it between workspaces.
    EXPECT_TRUE(test::X11Probe::overrideRedirect(display(), window.winId()));
}

TEST_F(OverlayWindowTest, ClicksFallThroughToTheWindowBelowUntilTheOverlayTakesThem)
{
    ClickTarget below(screen()->geometry());
    below.show();
    ASSERT_TRUE(exposed(below));
    OverlayWindow window(screen(), shaper);
    window.orderFront();
    ASSERT_TRUE(exposed(window));
    EXPECT_TRUE(window.ignoresMouseEvents());
    EXPECT_TRUE(test::X11Probe::inputRegion(display(), window.winId()).empty());

    const QPoint spot = screen()->geometry().center();
    test::X11Probe::click(display(), spot);
    EXPECT_TRUE(processEventsUntil([&] { return below.presses == 1; }));

    // Taking clicks, the window takes them on the cat's frame only, which
    // follows the cat; the rest of the screen stays the desktop's.
    const QRect cat(spot - QPoint(50, 50), QSize(100, 100));
    const double flip = screen()->geometry().height();
    window.setDrawnRegion(cat);
    window.setCatFrame(Rect{static_cast<double>(cat.x()), flip - cat.bottom() - 1, 100, 100});
    window.setIgnoresMouseEvents(false);
    EXPECT_EQ(test::X11Probe::inputRegion(display(), window.winId()), std::vector<QRect>{cat});
    test::DeliveredClicks delivered(window.windowHandle());
    test::X11Probe::click(display(), spot);
    ASSERT_TRUE(processEventsUntil([&] { return delivered.releases == 1; }));
    EXPECT_EQ(below.presses, 1) << "the overlay took the click";
    window.setCatFrame(Rect{static_cast<double>(cat.x()) + 30, flip - cat.bottom() - 1, 100, 100});
    EXPECT_EQ(test::X11Probe::inputRegion(display(), window.winId()), std::vector<QRect>{cat.translated(30, 0)});

    window.setIgnoresMouseEvents(true);
    test::X11Probe::click(display(), spot);
    EXPECT_TRUE(processEventsUntil([&] { return below.presses >= 2; }));
    EXPECT_EQ(below.presses, 2) << "the click on the clickable overlay arrived late below";
}

TEST_F(OverlayWindowTest, WithoutACompositorTheWindowShowsOnlyWhatItDraws)
{
    OverlayWindow window(screen(), shaper);
    EXPECT_TRUE(test::X11Probe::boundingRegion(display(), window.winId()).empty()) << "nothing drawn yet";

    window.setDrawnRegion(QRect(100, 200, 50, 60));
    EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), std::vector<QRect>{QRect(100, 200, 50, 60)});
    window.setDrawnRegion(QRect(-20, 10, 50, 60));
    EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), std::vector<QRect>{QRect(0, 10, 30, 60)});
    window.setDrawnRegion(QRegion());
    EXPECT_TRUE(test::X11Probe::boundingRegion(display(), window.winId()).empty());
}

// A walking cat's cut is the same shape, moved, in most frames; the server
// must show exactly the moved shape, also where the screen's edge cut it
// off before or after the move.
TEST_F(OverlayWindowTest, ACutMovedAcrossTheWindowShowsTheSameShapeWhereItNowLies)
{
    OverlayWindow window(screen(), shaper);
    const QRegion cat = QRegion(10, 0, 20, 10) + QRegion(0, 10, 40, 30) + QRegion(5, 40, 10, 5);
    const auto sorted = [](const QRegion& region) { return std::vector<QRect>(region.begin(), region.end()); };
    const QRect inside(QPoint(0, 0), screen()->geometry().size());
    const struct {
        const char* where;
        QPoint at;
    } steps[] = {
        {"first cut", {300, 400}},
        {"moved right", {301, 400}},
        {"moved up and left", {290, 380}},
        {"half past the left edge", {-20, 380}},
        {"back from the edge", {60, 380}},
        {"half past the top edge", {60, -15}},
        {"back from the top", {60, 100}},
    };
    for (const auto& step : steps) {
        window.setDrawnRegion(cat.translated(step.at));
        EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), sorted(cat.translated(step.at) & inside))
            << step.where;
    }
}

TEST_F(OverlayWindowTest, WithACompositorTheWindowStaysWholeAndBlends)
{
    OverlayWindow window(screen(), shaper);
    window.setDrawnRegion(QRect(100, 200, 50, 60));

    window.setCompositing(true);
    const std::vector<QRect> whole{QRect(QPoint(0, 0), screen()->geometry().size())};
    EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), whole);
    window.setDrawnRegion(QRect(110, 200, 50, 60));
    EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), whole) << "drawing elsewhere keeps it whole";

    window.setCompositing(false);
    EXPECT_EQ(test::X11Probe::boundingRegion(display(), window.winId()), std::vector<QRect>{QRect(110, 200, 50, 60)})
        << "cut at once, to what it draws now";
}

} // namespace
} // namespace nemi
