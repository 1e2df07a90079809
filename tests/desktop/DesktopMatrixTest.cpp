#include "app/AppShell.h"
#include "app/LiveApp.h"
#include "app/OverlayDesktopCat.h"
#include "app/menubar/MenuBarController.h"
#include "overlay/OverlayManager.h"
#include "overlay/OverlayWindow.h"
#include "platform/Announcer.h"
#include "platform/QtKeyMonitoring.h"
#include "platform/linux/X11Compositor.h"
#include "platform/linux/X11InputOrigin.h"
#include "platform/linux/X11TopStacking.h"
#include "platform/linux/X11WindowShaper.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalController.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToastPresenter.h"
#include "agent/ApprovalState.h"

#include "support/design/StillPicture.h"
#include "support/design/TestDesign.h"
#include "support/overlay/BlackFrames.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/overlay/XTray.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/MemoryTokenStore.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

using Command = std::vector<std::string>;

// One desktop a person may run: a window manager or none, and a compositing
// manager of its own, of the window manager's, or none.
struct Cell {
    const char* name;
    Command manager;
    Command compositor;
    // For a manager that composites by itself: the same manager without its
    // compositor, which replaces it to stop compositing.
    Command managerAlone;
};

const std::vector<Cell>& cells()
{
    static const std::vector<Cell> all{
        {"bare", {}, {}, {}},
        {"openbox", {"openbox", "--sm-disable"}, {}, {}},
        {"openbox_xcompmgr", {"openbox", "--sm-disable"}, {"xcompmgr"}, {}},
        {"openbox_picom", {"openbox", "--sm-disable"}, {"picom", "--backend", "xrender", "--no-vsync"}, {}},
        {"xfwm4_compositing", {"xfwm4", "--compositor=on", "--vblank=off"}, {}, {"xfwm4", "--compositor=off"}},
    };
    return all;
}

class QuietAnnouncer final : public Announcer {
public:
    void announce(const QString&) override {}
};

const QColor orange{255, 149, 0};

QRect screenRect()
{
    return QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
}

// The application window below: all the screen but its last row, so that no
// manager takes it for a full-screen window (which hides the cat).
QRect desktopRect()
{
    return screenRect().adjusted(0, 0, 0, -1);
}

// The program's overlay, approval card and stacking under each desktop, a
// plain white application window below them standing in for the person's
// applications; input through XTest, as a person's would arrive.
class DesktopMatrixTest : public test::X11Test, public ::testing::WithParamInterface<Cell> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        const Cell& cell = GetParam();
        if ((!cell.manager.empty() || !cell.compositor.empty()) && !test::nameReachesServer(display())) {
            GTEST_SKIP() << "The display's name reaches another X server here (sandboxes sharing abstract "
                            "sockets); a window manager started by name would manage that one.";
        }
        if (!cell.manager.empty()) {
            startManager(cell.manager);
        }
        if (!cell.compositor.empty()) {
            auto started = test::CompositingManager::start(display(), cell.compositor);
            ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
            compositor = std::move(*started);
        }
        stacking = X11TopStacking::open();
        ASSERT_NE(stacking, nullptr);
        compositing = X11Compositor::open();
        ASSERT_NE(compositing, nullptr);

        // A borderless window the manager does manage, as an application's.
        below = std::make_unique<test::ClickTarget>(desktopRect());
        below->setWindowFlag(Qt::FramelessWindowHint);
        below->paintWhite();
        below->show();
        // openbox just started now and then leaves a window shown at that
        // moment unmapped; shown again, it maps it.
        if (!processEventsUntil([&] { return below->windowHandle()->isExposed(); }, 3000)) {
            below->hide();
            below->show();
        }
        ASSERT_TRUE(processEventsUntil([&] { return below->windowHandle()->isExposed(); }));
    }

    void TearDown() override
    {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        origin.reset();
        keys.reset();
        below.reset();
        compositor.reset();
        manager.reset();
        stacking.reset();
        compositing.reset();
        XSync(display(), False);
    }

    void startManager(const Command& command)
    {
        manager.reset();
        auto started = test::WindowManager::start(display(), command);
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        manager = std::move(*started);
    }

    bool composites() const { return compositor || !GetParam().managerAlone.empty(); }

    void stopCompositing()
    {
        if (!GetParam().managerAlone.empty()) {
            startManager(GetParam().managerAlone);
        } else if (compositor) {
            compositor->stop();
        }
    }
    void startCompositing()
    {
        if (!GetParam().managerAlone.empty()) {
            startManager(GetParam().manager);
        } else {
            auto started = test::CompositingManager::start(display(), GetParam().compositor);
            ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
            compositor = std::move(*started);
        }
    }

    void keepShot(const QString& what)
    {
        const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS");
        if (folder.isEmpty()) {
            return;
        }
        // Drawn: the screen stands still, or as still as the cat lets it.
        test::processEventsUntilStill([&] { return test::grabScreen(display(), screenRect()); });
        test::grabScreen(display(), screenRect())
            .save(QDir(folder).filePath(QString::fromLatin1(GetParam().name) + u'-' + what + QStringLiteral(".png")));
    }

    // Whether the screen shows the white window everywhere but over the cat.
    bool desktopShowsBesides(OverlayManager& overlay)
    {
        XSync(display(), False);
        return test::showsAllOver(display(), desktopRect(), onScreen(overlay.catFrame()), Qt::white);
    }
    static QRect onScreen(const Rect& desktop)
    {
        const double height = screenRect().height();
        return QRectF(desktop.x, height - desktop.maxY(), desktop.w, desktop.h).toAlignedRect().adjusted(-2, -2, 2, 2);
    }

    void click(QWidget& widget)
    {
        const QPoint target = widget.mapToGlobal(widget.rect().center());
        X11Probe::movePointer(display(), target);
        EXPECT_TRUE(processEventsUntil([&] { return widget.underMouse(); })) << "the pointer reaches the button";
        X11Probe::click(display(), target);
    }

    void makeCards()
    {
        auto watch = std::make_unique<test::FakeXTestWatch>();
        watch->everyDeviceIsXTest = false;
        origin = X11InputOrigin::openForQt(marker, std::move(watch));
        ASSERT_NE(origin, nullptr);
        keys = std::make_unique<QtKeyMonitoring>();
        controller = std::make_unique<ApprovalController>(ApprovalController::Parts{
            .design = design.context,
            .keys = *keys,
            .origin = *origin,
            .makeWindow = ApprovalPanelWindow::maker(design.context, shaper, compositing.get()),
            .announcer = announcer,
            .toasts = toasts,
        });
        design.accessibility.reduces = true;
    }

    std::unique_ptr<test::WindowManager> manager;
    std::unique_ptr<test::CompositingManager> compositor;
    std::unique_ptr<X11TopStacking> stacking;
    std::unique_ptr<X11Compositor> compositing;
    std::unique_ptr<test::ClickTarget> below;

    test::TestDesign design;
    X11WindowShaper shaper;
    test::FakeSyntheticEvents marker;
    QuietAnnouncer announcer;
    NemiToastPresenter toasts{design.context, [] { return QPoint(960, 540); }, [] { return false; }};
    std::unique_ptr<InputOrigin> origin;
    std::unique_ptr<QtKeyMonitoring> keys;
    std::unique_ptr<ApprovalController> controller;
};

TEST_P(DesktopMatrixTest, ClicksReachTheWindowsBelowTheCatAndTheCardAndNothingIsLeftBlack)
{
    MemorySettingsStore settings;
    OverlayManager overlay({}, settings);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }))
        << "the box stands on the bottom of the screen";

    // The application is raised, as a click on it would: the cat stays above.
    below->raise();
    below->activateWindow();
    XSync(display(), False);
    // Once the manager has raised it (a manager that keeps focus from it
    // may only raise it).
    processEventsUntil([&] { return below->isActiveWindow(); }, 2000);
    EXPECT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }))
        << "the cat above the raised application";
    keepShot(QStringLiteral("cat"));

    X11Probe::click(display(), QPoint(1260, 1040));
    EXPECT_TRUE(processEventsUntil([&] { return below->presses == 1; })) << "a click 300 px beside the cat";

    // A press on the cat picks it up; a quick flick throws it.
    X11Probe::movePointer(display(), QPoint(960, 1030));
    ASSERT_TRUE(processEventsUntil([&] { return !overlay.windows()[0]->ignoresMouseEvents(); }));
    X11Probe::press(display(), QPoint(960, 1030));
    // The waits below are the behaviour under test: the hand's pace, which
    // the throw's speed comes from.
    for (int i = 1; i <= 10; ++i) {
        X11Probe::movePointer(display(), QPoint(960 - 20 * i, 1030 - 40 * i));
        processEventsUntil([] { return false; }, 20);
    }
    EXPECT_TRUE(processEventsUntil([&] { return overlay.engine().snapshot().phase == PetPhase::dragged; }))
        << "the press reached the cat";
    for (int i = 1; i <= 4; ++i) {
        X11Probe::movePointer(display(), QPoint(760 + 60 * i, 630 - 20 * i));
        processEventsUntil([] { return false; }, 8);
    }
    X11Probe::release(display(), QPoint(1000, 550));
    EXPECT_EQ(below->presses, 1) << "the press on the cat never reached the window below";
    EXPECT_TRUE(processEventsUntil(
        [&] {
            const PetPhase phase = overlay.engine().snapshot().phase;
            return phase == PetPhase::standing || phase == PetPhase::walking;
        },
        8000))
        << "the thrown cat lands";
    X11Probe::movePointer(display(), QPoint(100, 100));
    EXPECT_TRUE(processEventsUntil([&] { return desktopShowsBesides(overlay); }, 2000))
        << "nothing of the cat is left where it was";
    keepShot(QStringLiteral("after-throw"));

    // The card comes above the overlay and takes the clicks on its buttons.
    makeCards();
    std::vector<QString> decisions;
    controller->onDecision = [&](const QString& decision) { decisions.push_back(decision); };
    controller->ask(QStringLiteral("list_dir path=~/Documents"), QStringLiteral("low"), false, 60);
    design.timers.advance(std::chrono::milliseconds(300));
    ApprovalCardView& card = *controller->card();
    ASSERT_TRUE(processEventsUntil([&] { return card.window()->windowHandle()->isExposed(); }));
    click(card.detailsButton());
    EXPECT_TRUE(processEventsUntil([&] { return controller->state() && controller->state()->detailsOpen(); }))
        << "Details took the click";
    design.timers.advance(std::chrono::milliseconds(500));
    keepShot(QStringLiteral("card-light"));
    design.system.set(ColorScheme::dark);
    keepShot(QStringLiteral("card-dark"));
    // The request's text turns light with the card, or it is lost on the dark well.
    const QLabel* request = nullptr;
    for (const QLabel* label : card.findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("list_dir path=~/Documents")) {
            request = label;
        }
    }
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->palette().color(QPalette::WindowText), toQColor(NemiPalette::ink, ColorScheme::dark));
    design.system.set(ColorScheme::light);
    click(card.approveButton());
    EXPECT_TRUE(processEventsUntil([&] { return !decisions.empty(); })) << "Approve took the click";
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
    design.timers.advance(std::chrono::seconds(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!composites()) {
        return;
    }
    // The compositor goes and comes back: the desktop shows all over but
    // under the cat each time, and clicks still pass.
    stopCompositing();
    EXPECT_TRUE(processEventsUntil([&] { return !compositing->isRunning() && desktopShowsBesides(overlay); }, 3000))
        << "no black once the compositor stops";
    keepShot(QStringLiteral("compositor-stopped"));
    startCompositing();
    EXPECT_TRUE(processEventsUntil([&] { return compositing->isRunning() && desktopShowsBesides(overlay); }, 3000))
        << "no black once the compositor starts again";
    const QPoint cat = onScreen(overlay.catFrame()).center();
    EXPECT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), cat) == orange; }, 3000))
        << "the cat shows again once the compositor is back";
    keepShot(QStringLiteral("compositor-again"));
    // The pointer left on Approve may be over the cat, whose window then
    // takes clicks: it moves off first, as a person's would before clicking.
    X11Probe::movePointer(display(), QPoint(1260, 1040));
    EXPECT_TRUE(processEventsUntil([&] { return overlay.windows()[0]->ignoresMouseEvents(); }));
    const int presses = below->presses;
    X11Probe::click(display(), QPoint(1260, 1040));
    EXPECT_TRUE(processEventsUntil([&] { return below->presses == presses + 1; }))
        << "a click beside the cat still passes, " << presses << " before";
}

// Without a compositor every window of ours is cut to what it draws: when a
// card times out (the card fades, the toast comes, the cat looks confused),
// no capture of the screen, one every 20 ms, is more than a twentieth black.
TEST_P(DesktopMatrixTest, ACardTimingOutLeavesNoFrameBlack)
{
    if (composites()) {
        GTEST_SKIP() << "Only a desktop without a compositor shows a window's transparent pixels black.";
    }
    if (!test::nameReachesServer(display())) {
        GTEST_SKIP() << "The display's name reaches another X server here; the screen is read by name.";
    }
    MemorySettingsStore settings;
    OverlayManager overlay({}, settings);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }));
    makeCards();
    design.accessibility.reduces = false;
    // The program's answer to a time-out: the cat looks confused.
    OverlayDesktopCat cat(overlay);
    QObject::connect(controller.get(), &ApprovalController::timedOut,
        [&cat] { cat.showAnimation(AnimationName::confused, AppShell::confusedSeconds); });
    controller->ask(QStringLiteral("list_dir path=~/Documents"), QStringLiteral("low"), false, 60);
    // Runs the design's clock with the wall clock, as the program's timers
    // would: the wait is the behaviour under test, the screen read meanwhile.
    const auto run = [&](int ms) {
        for (int at = 0; at < ms; at += 16) {
            design.timers.advance(std::chrono::milliseconds(16));
            processEventsUntil([] { return false; }, 16);
        }
    };
    run(600);
    ASSERT_TRUE(controller->card() && controller->card()->window()->windowHandle()->isExposed());
    XSync(display(), False);
    auto frames = test::BlackFrames::watch(session().displayName(), screenRect(), std::chrono::milliseconds(20));
    ASSERT_NE(frames, nullptr);
    // A loaded server reads slower than every 20 ms: the program runs on
    // until the watch has seen enough of each stretch.
    const auto runSeeing = [&](int ms, std::size_t captures) {
        run(ms);
        for (int waited = 0; frames->shares().size() < captures && waited < 10000; waited += 16) {
            run(16);
        }
    };
    runSeeing(200, 5);
    design.timers.advance(std::chrono::seconds(60));
    ASSERT_FALSE(controller->card()) << "the card timed out";
    // The card's hold and fade, the toast's entrance, the cat's confusion.
    runSeeing(1500, 5 + 40);
    frames->stop();
    const std::vector<double> shares = frames->shares();
    std::string seen;
    for (double share : shares) {
        seen += std::to_string(static_cast<int>(share * 100)) + ' ';
    }
    EXPECT_LE(frames->worst(), 0.05) << "black in each capture, in %: " << seen;
    const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS");
    if (!folder.isEmpty()) {
        frames->worstCapture().save(
            QDir(folder).filePath(QString::fromLatin1(GetParam().name) + QStringLiteral("-timeout-blackest.png")));
    }
}

// The program's tray icon in a stand-in tray (trayer, an XEmbed tray, as on
// a desktop whose panel has no tray on the session bus): a right click on
// it opens the program's menu, over whatever the desktop shows.
TEST_P(DesktopMatrixTest, TheProgramsTrayMenuOpensOnAClickOnItsIcon)
{
    if (!test::nameReachesServer(display())) {
        GTEST_SKIP() << "The display's name reaches another X server here; a tray started by name would sit there.";
    }
    auto started = test::XTray::start(display());
    ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
    const std::unique_ptr<test::XTray> tray = std::move(*started);
    // The tray is an ordinary window here, not a panel's: the application
    // window would cover it where the manager keeps the active one on top.
    below->hide();
    // Signed out, with nothing at the service's address.
    qputenv("NEMI_API", "http://127.0.0.1:9");
    // The program reads desktop settings through GLib, whose own bus
    // connection would end this process with SIGTERM when the session's
    // private bus goes at the end.
    qputenv("GSETTINGS_BACKEND", "memory");
    MemoryTokenStore tokens;
    LiveApp app(LiveApp::Surroundings{.tokens = &tokens, .displayName = session().displayName().toLatin1()});
    app.launch(std::nullopt);
    // A first start opens the home window for onboarding, active and over
    // the tray's ordinary window here: put away first, as a person would.
    if (processEventsUntil([&] { return app.home().window() && app.home().window()->isVisible(); }, 3000)) {
        app.home().window()->close();
        ASSERT_TRUE(processEventsUntil([&] { return !app.home().window(); }));
    }
    QWidget* icon = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->isVisible()) {
                icon = widget;
            }
        }
        return icon && tray->icons() > 0;
    })) << "no icon in the tray";
    // Where the server has the icon: the tray took its window in, and the
    // manager may have put the tray anywhere.
    int left = 0;
    int top = 0;
    Window child = 0;
    XTranslateCoordinates(display(), icon->winId(), DefaultRootWindow(display()), 0, 0, &left, &top, &child);
    const QRect shown(QPoint(left, top), icon->size());
    QMenu& menu = app.shell().menuBar()->menu().menu();
    // A menu may shut as it opens while the tray still takes the focus it
    // was given; a person would click again.
    for (int attempt = 0; attempt < 3 && !menu.isVisible(); ++attempt) {
        processEventsUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 2000);
        X11Probe::click(display(), shown.center(), 3);
        processEventsUntil([&] { return menu.isVisible(); }, 5000);
    }
    ASSERT_TRUE(menu.isVisible()) << "the menu did not open";
    // The screen shows the menu as the program paints it, where it opened
    // (a compositor may still be fading it in).
    const QImage painted = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto drawn = [&] {
        const QImage onScreen = test::grabScreen(display(), menu.geometry());
        if (onScreen.size() != painted.size()) {
            return false;
        }
        int same = 0;
        int read = 0;
        for (int row = 0; row < painted.height(); row += 3) {
            for (int column = 0; column < painted.width(); column += 3) {
                same += onScreen.pixel(column, row) == painted.pixel(column, row);
                ++read;
            }
        }
        return same * 10 >= read * 9;
    };
    EXPECT_TRUE(processEventsUntil(drawn)) << "the menu is not drawn where it opened";
    keepShot(QStringLiteral("tray-menu"));
    menu.hide();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopMatrixTest, ::testing::ValuesIn(cells()),
    [](const ::testing::TestParamInfo<Cell>& cell) { return std::string(cell.param.name); });

} // namespace
} // namespace nemi
