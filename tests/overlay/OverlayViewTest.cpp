#include "overlay/OverlayView.h"

#include "overlay/OverlayInteraction.h"
#include "overlay/OverlayWindow.h"
#include "platform/linux/X11WindowShaper.h"

#include "support/overlay/ClickTarget.h"
#include "support/overlay/DeliveredClicks.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace nemi {
namespace {

struct RecordedInteraction final : OverlayInteraction {
    std::vector<std::pair<char, Vec2>> calls;
    void overlayMouseDown(Vec2 at) override { calls.emplace_back('d', at); }
    void overlayMouseDragged(Vec2 at) override { calls.emplace_back('m', at); }
    void overlayMouseUp(Vec2 at) override { calls.emplace_back('u', at); }
};

// The private screen is 1920 x 1080, so desktop y 0 is view row 1080.
const Rect catBounds{100, 0, 60, 80};

class OverlayViewTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        window = std::make_unique<OverlayWindow>(QGuiApplication::primaryScreen(), shaper);
    }

    OverlayView& view() const { return window->overlayView(); }

    void show()
    {
        window->orderFront();
        ASSERT_TRUE(processEventsUntil([&] { return window->windowHandle()->isExposed(); }));
    }

    // The view shown over a white window that covers the screen.
    void showOverWhite()
    {
        below = std::make_unique<test::ClickTarget>(QGuiApplication::primaryScreen()->geometry());
        below->paintWhite();
        below->show();
        ASSERT_TRUE(processEventsUntil([&] { return below->windowHandle()->isExposed(); }));
        show();
    }

    // The view shown with the cat at catBounds, handing presses to
    // interaction, once the server gives the window presses on the cat.
    void showTakingPresses(OverlayInteraction& interaction)
    {
        view().setInteraction(&interaction);
        window->setCatFrame(catBounds);
        window->setIgnoresMouseEvents(false);
        show();
        ASSERT_TRUE(processEventsUntil(
            [&] { return test::X11Probe::takesInputAt(display(), window->winId(), QPoint(130, 1040)); }));
    }

    // Whether the screen comes to show the colour there.
    bool shows(QPoint at, QColor colour) const
    {
        return processEventsUntil([&] { return test::rootPixel(display(), at) == colour; });
    }

    X11WindowShaper shaper;
    std::unique_ptr<OverlayWindow> window;
    std::unique_ptr<test::ClickTarget> below;
};

TEST_F(OverlayViewTest, TurnsDesktopPointsIntoItsOwnCoordinates)
{
    EXPECT_EQ(view().frameGlobal(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(view().toView(catBounds), QRectF(100, 1000, 60, 80));
    EXPECT_EQ(view().toView(Vec2{10, 1080}), QPointF(10, 0));
}

// The server gives the window presses on the cat's frame only: those are the
// presses the view takes.
TEST_F(OverlayViewTest, OnlyPointsOnTheCatTakePresses)
{
    window->setIgnoresMouseEvents(false);
    show();
    const auto takes = [&](QPoint at) { return test::X11Probe::takesInputAt(display(), window->winId(), at); };
    EXPECT_FALSE(takes(QPoint(0, 0))) << "no cat yet";
    window->setCatFrame(catBounds);
    ASSERT_TRUE(processEventsUntil([&] { return takes(QPoint(130, 1040)); }));
    const struct {
        QPoint point;
        bool takes;
    } cases[] = {
        {{100, 1000}, true},
        {{159, 1079}, true},
        {{99, 1040}, false},
        {{160, 1040}, false},
        {{130, 999}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(takes(c.point), c.takes) << c.point.x() << "," << c.point.y();
    }
    window->setCatFrame(Rect{130, 40, 0, 0});
    EXPECT_TRUE(processEventsUntil([&] { return !takes(QPoint(130, 1040)); })) << "a vanished cat has no frame";
}

TEST_F(OverlayViewTest, ThePlaceholderFollowsTheCatWhileShown)
{
    EXPECT_TRUE(view().showsPlaceholder());
    view().setCatFrameGlobal(catBounds);
    EXPECT_EQ(view().placeholderRect(), QRect(100, 1000, 60, 80));
    EXPECT_EQ(view().drawnRegion(), QRegion(100, 1000, 60, 80));

    view().setShowsPlaceholder(false);
    EXPECT_TRUE(view().placeholderRect().isEmpty());
    EXPECT_TRUE(view().drawnRegion().isEmpty());

    view().setCatFrameGlobal(Rect{200, 0, 60, 80});
    view().setShowsPlaceholder(true);
    EXPECT_EQ(view().placeholderRect(), QRect(200, 1000, 60, 80));
}

TEST_F(OverlayViewTest, TheSurfaceOutlineIsDrawnOnlyWhileSwitchedOn)
{
    view().setShowsPlaceholder(false);
    const std::vector<Surface> surfaces{{QStringLiteral("7-0"), 7, 500, 100, 400}};
    view().setDebugSurfaces(surfaces);
    EXPECT_TRUE(view().drawnRegion().isEmpty());

    view().setShowsDebugSurfaces(true);
    EXPECT_TRUE(view().drawnRegion().contains(QPoint(250, 580)));
    EXPECT_FALSE(view().drawnRegion().contains(QPoint(250, 590)));

    view().setShowsDebugSurfaces(false);
    EXPECT_TRUE(view().drawnRegion().isEmpty());
    view().setDebugSurfaces({});
    EXPECT_EQ(view().debugSurfaces(), std::vector<Surface>{});
}

TEST_F(OverlayViewTest, TheDesktopShowsTheBoxAndStaysVisibleAroundIt)
{
    showOverWhite();
    const QColor orange(255, 149, 0);
    view().setCatFrameGlobal(catBounds);
    EXPECT_TRUE(shows(QPoint(130, 1040), orange)) << "the box";
    EXPECT_EQ(test::rootPixel(display(), QPoint(101, 1001)), QColor(0, 0, 0)) << "its border";
    EXPECT_EQ(test::rootPixel(display(), QPoint(300, 1040)), QColor(Qt::white)) << "the desktop beside it";

    view().setCatFrameGlobal(Rect{400, 0, 60, 80});
    EXPECT_TRUE(shows(QPoint(430, 1040), orange));
    EXPECT_TRUE(shows(QPoint(130, 1040), QColor(Qt::white))) << "the old place is clear";
}

TEST_F(OverlayViewTest, FileIconsAreDrawnBeneathTheCatAndClearedWithoutTakingItsClicks)
{
    showOverWhite();
    const QColor orange(255, 149, 0);
    const QColor blue(0, 0, 255);
    view().setCatFrameGlobal(catBounds);
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(blue);
    // Half over the box, turned a little and grown.
    view().setIconSprites({{picture, Rect{140, 20, 64, 64}, 1.06, 0.04, 1}});
    EXPECT_TRUE(shows(QPoint(185, 1008), blue)) << "the icon beside the box";
    EXPECT_EQ(test::rootPixel(display(), QPoint(150, 1040)), orange) << "the box over the icon";
    EXPECT_TRUE(view().drawnRegion().contains(QPoint(185, 1008)));
    window->setIgnoresMouseEvents(false);
    ASSERT_TRUE(processEventsUntil([&] { return test::X11Probe::takesInputAt(display(), window->winId(), QPoint(130, 1040)); }));
    EXPECT_FALSE(test::X11Probe::takesInputAt(display(), window->winId(), QPoint(185, 1008))) << "the icon takes no press";
    if (const QByteArray dir = qgetenv("NEMI_SCREENSHOT_DIR"); !dir.isEmpty()) {
        test::grabScreen(display(), QRect(60, 940, 200, 140)).save(QString::fromUtf8(dir) + QStringLiteral("/icon-sprite.png"));
    }

    view().setIconSprites({});
    EXPECT_TRUE(shows(QPoint(185, 1008), QColor(Qt::white))) << "the desktop behind it again";
    EXPECT_EQ(view().drawnRegion(), QRegion(100, 1000, 60, 80));
}

// Each event reaches the interaction where it happened, whether it is read as
// it comes or by a busy program once the hand has let go and moved elsewhere.
TEST_F(OverlayViewTest, PressesDragsAndReleasesOnTheCatReachTheInteraction)
{
    for (const bool late : {false, true}) {
        RecordedInteraction interaction;
        view().setInteraction(&interaction);
        view().setCatFrameGlobal(catBounds);
        window->setIgnoresMouseEvents(false);
        show();

        // Late, the server has every event before the view reads the first.
        const auto read = [&](std::size_t calls) {
            return late || processEventsUntil([&] { return interaction.calls.size() == calls; });
        };
        test::X11Probe::press(display(), QPoint(130, 1040));
        ASSERT_TRUE(read(1));
        test::X11Probe::movePointer(display(), QPoint(300, 900));
        ASSERT_TRUE(read(2));
        test::X11Probe::release(display(), QPoint(300, 900));
        ASSERT_TRUE(read(3));
        test::X11Probe::movePointer(display(), QPoint(700, 300));
        test::X11Probe::sync(display());
        ASSERT_TRUE(processEventsUntil([&] { return interaction.calls.size() >= 3; })) << late;
        ASSERT_EQ(interaction.calls.size(), 3U) << late;
        EXPECT_EQ(interaction.calls[0], std::make_pair('d', Vec2{130, 40})) << late;
        EXPECT_EQ(interaction.calls[1], std::make_pair('m', Vec2{300, 180})) << "the drag may leave the cat";
        EXPECT_EQ(interaction.calls[2], std::make_pair('u', Vec2{300, 180})) << late;
    }
}

// The window takes presses on the cat's frame only, so a press it took was on
// the cat as the server had it: a busy program that moves the cat on before it
// handles the press still hands it over.
TEST_F(OverlayViewTest, APressTheWindowTookReachesTheInteractionAfterTheCatMovedOn)
{
    RecordedInteraction interaction;
    ASSERT_NO_FATAL_FAILURE(showTakingPresses(interaction));

    test::X11Probe::press(display(), QPoint(130, 1040));
    test::X11Probe::sync(display());
    window->setCatFrame(Rect{400, 0, 60, 80});
    ASSERT_TRUE(processEventsUntil([&] { return !interaction.calls.empty(); }));
    EXPECT_EQ(interaction.calls[0], std::make_pair('d', Vec2{130, 40}));
    test::X11Probe::release(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return interaction.calls.size() == 2; }));
    EXPECT_EQ(interaction.calls[1], std::make_pair('u', Vec2{130, 40}));
}

// The right button held down on the cat brings every press to the window,
// wherever it is: a left press beside the cat then is not the cat's.
TEST_F(OverlayViewTest, APressAnotherButtonsHoldBringsIsNotTheCats)
{
    RecordedInteraction interaction;
    ASSERT_NO_FATAL_FAILURE(showTakingPresses(interaction));
    test::DeliveredClicks delivered(window->windowHandle());

    test::X11Probe::press(display(), QPoint(130, 1040), 3);
    test::X11Probe::click(display(), QPoint(700, 500));
    test::X11Probe::release(display(), QPoint(700, 500), 3);
    ASSERT_TRUE(processEventsUntil([&] { return delivered.releases == 2; })) << "the held button brings the click";
    EXPECT_TRUE(interaction.calls.empty());
}

TEST_F(OverlayViewTest, APressBesideTheCatIsNotTheViewsEvenOnAClickableWindow)
{
    // With a compositor the window is whole; taking clicks, it takes them on
    // the cat's frame only.
    window->setCompositing(true);

    RecordedInteraction interaction;
    view().setInteraction(&interaction);
    window->setCatFrame(catBounds);
    window->setIgnoresMouseEvents(false);
    show();

    test::DeliveredClicks delivered(window->windowHandle());
    test::X11Probe::click(display(), QPoint(400, 1040));
    test::X11Probe::click(display(), QPoint(130, 1040));
    ASSERT_TRUE(processEventsUntil([&] { return interaction.calls.size() == 2; }));
    EXPECT_EQ(delivered.releases, 1) << "only the click on the cat reached the window";
    EXPECT_EQ(interaction.calls[0], std::make_pair('d', Vec2{130, 40}));
}

} // namespace
} // namespace nemi
