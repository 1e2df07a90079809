// Computer use's windows on a private X server: the HUD's capsule where it
// belongs, letting clicks through until a person's pointer comes near, and
// the ring, which every click passes through and which goes a moment after
// its last placing. Input goes through XTest.

#include "platform/PointerMoves.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/computer/AgentHUDController.h"
#include "ui/computer/AgentHUDView.h"
#include "ui/computer/PointerMarkController.h"
#include "ui/design/NemiPillButton.h"

#include "support/design/StillPicture.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

// Pointer motion the test reports, as a person's or as synthetic.
class ManualPointerMoves final : public PointerMoves {
public:
    void setOnMove(std::function<void(QPoint, bool)> onMove) override { onMove_ = std::move(onMove); }
    // Whether anyone listens, so that the desktop's moves are asked for.
    bool heard() const { return static_cast<bool>(onMove_); }
    void move(QPoint to, bool synthetic) const
    {
        if (onMove_) {
            onMove_(to, synthetic);
        }
    }

private:
    std::function<void(QPoint, bool)> onMove_;
};

class ComputerWindowsTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        screen = QGuiApplication::primaryScreen()->geometry();
        target = std::make_unique<test::ClickTarget>(screen);
        target->paintWhite();
        target->show();
        ASSERT_TRUE(processEventsUntil([&] { return target->isVisible(); }));
        hud.onStop = [this] { ++stops; };
    }

    // Presses that reached the window below after a click there.
    int pressesBelowAfterClickAt(QPoint global)
    {
        const int before = target->presses;
        X11Probe::click(display(), global);
        // Long enough for a press that goes through to arrive on a loaded
        // machine, or one late press is counted against the next click.
        processEventsUntil([&] { return target->presses > before; }, 4000);
        return target->presses - before;
    }

    QRect capsule() const
    {
        QWidget* panel = hud.panel(QGuiApplication::primaryScreen());
        return hud.view(QGuiApplication::primaryScreen())->capsuleRect().toAlignedRect().translated(panel->pos());
    }

    void keepScreenshot(const QString& name, QRect area) const
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            // As the server shows it, once it stands still there.
            test::processEventsUntilStill([&] { return test::grabScreen(display(), area); });
            test::grabScreen(display(), area).save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }

    test::TestDesign design;
    X11WindowShaper shaper;
    ManualPointerMoves moves;
    AgentHUDController hud{design.context, shaper, nullptr, &moves};
    QRect screen;
    std::unique_ptr<test::ClickTarget> target;
    int stops = 0;
};

TEST_F(ComputerWindowsTest, TheHUDSitsAtTheTopCentreAndTakesClicksOnlyFromAPersonsPointerNearIt)
{
    EXPECT_FALSE(moves.heard()) << "a hidden HUD asks the desktop for no moves: each would wake the program";
    hud.show({QStringLiteral("Clicking Save"), 3, 20, AgentHUDState::Phase::acting});
    EXPECT_TRUE(moves.heard());
    QWidget* panel = hud.panel(QGuiApplication::primaryScreen());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return panel->isVisible(); }));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(capsule().center().x() - screen.center().x()), 1);
    EXPECT_EQ(capsule().top(), available.top() + 10);
    EXPECT_EQ(X11Probe::cardinal(display(), panel->winId(), "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
    EXPECT_EQ(X11Probe::acceptsFocus(display(), panel->winId()), false);
    // No compositor: the window shows only its capsule.
    EXPECT_FALSE(X11Probe::boundingRegion(display(), panel->winId()).empty());

    // Right after showing, the agent's clicks go through it.
    const QPoint middle = capsule().center();
    EXPECT_EQ(pressesBelowAfterClickAt(middle), 1);

    // A person's pointer within 4 pixels of it: Stop takes the click.
    moves.move(capsule().topLeft() - QPoint(4, 4), false);
    NemiPillButton& stop = hud.view(QGuiApplication::primaryScreen())->stopButton();
    const QPoint stopAt = stop.mapToGlobal(stop.visualRect().center().toPoint());
    EXPECT_EQ(pressesBelowAfterClickAt(stopAt), 0);
    EXPECT_TRUE(processEventsUntil([&] { return stops == 1; })) << "Stop ran";

    // Any synthetic motion, or the pointer gone, and it is click-through again.
    moves.move(middle, true);
    EXPECT_EQ(pressesBelowAfterClickAt(middle), 1);
    moves.move(middle, false);
    moves.move(capsule().bottomRight() + QPoint(6, 6), false);
    EXPECT_EQ(pressesBelowAfterClickAt(middle), 1);

    // Hidden, even a person's pointer over its old place reaches the window below.
    moves.move(middle, false);
    hud.hide();
    EXPECT_FALSE(moves.heard());
    EXPECT_TRUE(processEventsUntil([&] { return !panel->isVisible(); }));
    EXPECT_EQ(pressesBelowAfterClickAt(middle), 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(ComputerWindowsTest, TheHUDShowsResumeOnlyWhileTheUserHasThePointer)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        hud.show({QStringLiteral("Typing in Text Editor"), 7, 25, AgentHUDState::Phase::acting});
        AgentHUDView* view = hud.view(QGuiApplication::primaryScreen());
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->resumeButton().isVisibleTo(view));
        const int acting = capsule().width();
        keepScreenshot(QStringLiteral("hud-acting") + suffix, capsule().adjusted(-20, -10, 20, 10));

        hud.show({QStringLiteral("Paused: you have the pointer"), 7, 25, AgentHUDState::Phase::takeover});
        EXPECT_TRUE(view->resumeButton().isVisibleTo(view));
        EXPECT_GT(capsule().width(), acting) << "the capsule grows for Resume";
        EXPECT_LE(std::abs(capsule().center().x() - screen.center().x()), 1) << "and stays centred";
        keepScreenshot(QStringLiteral("hud-takeover") + suffix, capsule().adjusted(-20, -10, 20, 10));
        hud.hide();
    }
}

TEST_F(ComputerWindowsTest, TheRingLetsClicksThroughAndGoesAMomentAfterItsLastPlacing)
{
    PointerMarkController ring(shaper, nullptr);
    const QPoint point(400, 300);
    ring.show(GlobalPoint{400, 300}, 0.6);
    QWidget* window = ring.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->pos(), point - QPoint(22, 22));
    EXPECT_EQ(window->size(), QSize(44, 44));
    EXPECT_TRUE(X11Probe::inputRegion(display(), window->winId()).empty());
    EXPECT_EQ(pressesBelowAfterClickAt(point), 1);
    keepScreenshot(QStringLiteral("pointer-ring"), QRect(point - QPoint(40, 40), QSize(80, 80)));

    // Placed again 0.3 s later: it stays until 0.6 s after that.
    QElapsedTimer clock;
    clock.start();
    processEventsUntil([&] { return clock.elapsed() >= 300; }, 1000);
    const qint64 second = clock.elapsed();
    ring.show(GlobalPoint{420, 310}, 0.6);
    EXPECT_EQ(window->pos(), QPoint(398, 288));
    processEventsUntil([&] { return clock.elapsed() >= second + 450; }, 1000);
    EXPECT_TRUE(window->isVisible()) << "the first placing's time is no longer what counts";
    EXPECT_TRUE(processEventsUntil([&] { return !window->isVisible(); }, 2000));
    EXPECT_GE(clock.elapsed(), second + 600);

    ring.show(GlobalPoint{10, 10}, 5);
    ring.hide();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace nemi
