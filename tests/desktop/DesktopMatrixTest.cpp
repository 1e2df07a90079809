#include "agent/ApprovalState.h"
#include "app/AppShell.h"
#include "app/DevicePolicy.h"
#include "app/LiveApp.h"
#include "app/OverlayDesktopCat.h"
#include "app/menubar/MenuBarController.h"
#include "core/agent/ApprovalHold.h"
#include "overlay/IdleBackingStore.h"
#include "overlay/OverlayManager.h"
#include "overlay/OverlayView.h"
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

#include "support/design/StillPicture.h"
#include "support/design/TestDesign.h"
#include "support/overlay/BlackFrames.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/overlay/XTray.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInService.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarDrag.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeWindowController.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <chrono>
#include <utility>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
    test::OverlayDefaults defaults;
    OverlayManager overlay(defaults.fill({}), settings);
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
    ASSERT_TRUE(processEventsUntil([&] {
        return !overlay.windows()[0]->ignoresMouseEvents()
            && X11Probe::takesInputAt(display(), overlay.windows()[0]->winId(), QPoint(960, 1030));
    }));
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
    // The details opened above Approve: it takes a click once it has stood
    // still a moment.
    design.timers.advance(ApprovalHold::span);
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
    EXPECT_TRUE(processEventsUntil([&] { return !compositing->isRunning() && desktopShowsBesides(overlay); }))
        << "no black once the compositor stops";
    keepShot(QStringLiteral("compositor-stopped"));
    startCompositing();
    EXPECT_TRUE(processEventsUntil([&] { return compositing->isRunning() && desktopShowsBesides(overlay); }))
        << "no black once the compositor starts again";
    const QPoint cat = onScreen(overlay.catFrame()).center();
    EXPECT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), cat) == orange; }))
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

// On every desktop, over the program's own overlay with the cat in it: a
// card's Approve takes no person's click meant for another program's window
// that lay over it. An unmanaged window over the whole card, taken away
// (unmapped, as a notification timing out is) while the pointer rests on
// Approve: the click 50 ms later is refused with the card's notice, and one
// 1.5 s after the card stands uncovered approves. A window that passes
// clicks through (an empty input region) left over Approve: the click is
// refused, however long it lay there.
TEST_P(DesktopMatrixTest, ACardTakesNoClickMeantForAnotherProgramsWindowOverIt)
{
    MemorySettingsStore settings;
    test::OverlayDefaults defaults;
    OverlayManager overlay(defaults.fill({}), settings);
    ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }));
    test::ForeignWindows others(session().displayName().toUtf8());
    ASSERT_TRUE(others.isOpen());
    makeCards();
    std::vector<QString> decisions;
    const auto askHigh = [&]() -> ApprovalCardView& {
        decisions.clear();
        controller->onDecision = [&](const QString& decision) { decisions.push_back(decision); };
        controller->ask(QStringLiteral("trash_file path=~/Documents/notes.txt"), QStringLiteral("high"), false, 60);
        design.timers.advance(std::chrono::milliseconds(300));
        ApprovalCardView& card = *controller->card();
        EXPECT_TRUE(processEventsUntil([&] { return card.window()->windowHandle()->isExposed(); }));
        design.timers.advance(ApprovalHold::span);
        return card;
    };
    const auto refused = [&] {
        return processEventsUntil([&] {
            return controller->state() && controller->state()->clickNotice() == ApprovalHold::noticeText();
        });
    };

    ApprovalCardView& card = askHigh();
    const QPoint approve = card.approveButton().mapToGlobal(card.approveButton().rect().center());
    X11Probe::movePointer(display(), approve);
    const unsigned long cover = others.create(card.window()->frameGeometry(), {.overrideRedirect = true});
    // Grey, as a notification's window might be.
    XSetWindowBackground(others.display(), cover, 0x555555);
    XClearWindow(others.display(), cover);
    XSync(others.display(), False);
    keepShot(QStringLiteral("card-covered"));
    XUnmapWindow(others.display(), cover);
    XSync(others.display(), False);
    design.timers.advance(std::chrono::milliseconds(50));
    X11Probe::click(display(), approve);
    EXPECT_TRUE(refused()) << "the click 50 ms after the cover went";
    EXPECT_TRUE(decisions.empty());
    design.timers.advance(std::chrono::milliseconds(300));
    keepShot(QStringLiteral("card-refused-light"));
    design.system.set(ColorScheme::dark);
    keepShot(QStringLiteral("card-refused-dark"));
    design.system.set(ColorScheme::light);
    design.timers.advance(std::chrono::milliseconds(1500));
    click(card.approveButton());
    EXPECT_TRUE(processEventsUntil([&] { return !decisions.empty(); })) << "1.5 s after it stands uncovered";
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
    others.destroy(cover);

    ApprovalCardView& next = askHigh();
    const QRect approveOnScreen(next.approveButton().mapToGlobal(QPoint(0, 0)), next.approveButton().size());
    const unsigned long clear = others.create(approveOnScreen.adjusted(-10, -10, 10, 10), {.overrideRedirect = true});
    XShapeCombineRectangles(others.display(), clear, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync(others.display(), False);
    design.timers.advance(std::chrono::milliseconds(1500));
    click(next.approveButton());
    EXPECT_TRUE(refused()) << "the click passed through a window over Approve";
    EXPECT_TRUE(decisions.empty());
    others.destroy(clear);
    XSync(others.display(), False);
    // The card reads the stack at the answer: the window has only just gone.
    EXPECT_TRUE(static_cast<ApprovalPanel*>(next.window())->holdsApproval());
    design.timers.advance(std::chrono::milliseconds(1500));
    click(next.approveButton());
    EXPECT_TRUE(processEventsUntil([&] { return !decisions.empty(); })) << "once nothing lies over it";
    EXPECT_EQ(decisions, std::vector<QString>{QStringLiteral("approve")});
    design.timers.advance(std::chrono::seconds(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    test::OverlayDefaults defaults;
    OverlayManager overlay(defaults.fill({}), settings);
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

// The cat's fur as a person sees it: orange (the cat's cream chest and dark
// outline aside).
bool isFur(QColor c)
{
    return c.red() > 180 && c.green() > 80 && c.green() < 200 && c.blue() < 120;
}

int furIn(const QImage& image)
{
    int fur = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            fur += isFur(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return fur;
}

// What a window holds itself, its own children included, whatever covers
// it: with a compositor, the picture the compositor is given of it.
QImage windowImage(Display* display, unsigned long window, QSize size)
{
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(size.width()),
        static_cast<unsigned>(size.height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    QImage copy(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            row[x] = static_cast<QRgb>(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return copy;
}

// The pixels of a translucent window's own picture that are not clear
// outside a rectangle.
int opaqueOutside(const QImage& image, const QRect& except)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(row[x]) != 0 && !except.contains(x, y) ? 1 : 0;
        }
    }
    return opaque;
}

// The window that has the keyboard, or 0 when none (or the pointer's).
unsigned long keyboardFocus(Display* display)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

// The window's parent, or 0 for a child of the root window (or one gone).
unsigned long parentOf(Display* display, unsigned long window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return 0;
    }
    if (children) {
        XFree(children);
    }
    return parent == root ? 0 : parent;
}

// Whether `window` is `top` or lies inside it.
bool within(Display* display, unsigned long window, unsigned long top)
{
    for (unsigned long at = window; at != 0; at = parentOf(display, at)) {
        if (at == top) {
            return true;
        }
    }
    return false;
}

// The root window's child that holds `window`: its frame under a
// reparenting window manager, else the window itself.
unsigned long frameOf(Display* display, unsigned long window)
{
    unsigned long at = window;
    while (const unsigned long parent = parentOf(display, at)) {
        at = parent;
    }
    return at;
}

QRect geometryOf(Display* display, unsigned long window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) {
        return {};
    }
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// The viewable window, among the root's children and theirs (a window
// manager's frames), whose WM_CLASS instance is `instance`; 0 when none.
unsigned long viewableClient(Display* display, const char* instance)
{
    const std::function<unsigned long(Window, int)> search = [&](Window at, int depth) -> unsigned long {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count)) {
            return 0;
        }
        unsigned long found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            XWindowAttributes attributes{};
            if (XGetClassHint(display, children[i], &hint)) {
                const bool named = hint.res_name && qstrcmp(hint.res_name, instance) == 0;
                XFree(hint.res_name);
                XFree(hint.res_class);
                if (named && XGetWindowAttributes(display, children[i], &attributes)
                    && attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            if (!found && depth > 0) {
                found = search(children[i], depth - 1);
            }
        }
        if (children) {
            XFree(children);
        }
        return found;
    };
    return search(DefaultRootWindow(display), 2);
}

void pressKey(Display* display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// The whole program on each desktop, as a person meets it there: signed in,
// its built-in cat over the white window, another application's smaller
// window (a terminal, say) holding the keyboard, and, where nothing
// composites, the home window open beside them. Input arrives through
// XTest, as a person's would.
TEST_P(DesktopMatrixTest, TheProgramsCatAndChatBarOnThisDesktop)
{
    if (!test::nameReachesServer(display())) {
        GTEST_SKIP() << "The display's name reaches another X server here; the screen is read by name.";
    }
    // Another application: an xterm, which a person clicks to type in it.
    auto started = test::ChildProcess::start({"xterm", "-display", session().displayName().toStdString(), "-geometry",
        "60x18+60+520", "-title", "Terminal"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const std::unique_ptr<test::ChildProcess> xterm = std::move(*started);
    unsigned long terminal = 0;
    ASSERT_TRUE(processEventsUntil([&] { return (terminal = viewableClient(display(), "xterm")) != 0; }))
        << "the xterm never showed." << xterm->said();
    // Gives the terminal the keyboard, as a person's click on it in a task
    // bar does; with no window manager, the focus is set directly.
    const auto focusTerminal = [&] {
        if (GetParam().manager.empty()) {
            XRaiseWindow(display(), terminal);
            XSetInputFocus(display(), terminal, RevertToParent, CurrentTime);
        } else {
            XEvent activate{};
            activate.xclient.type = ClientMessage;
            activate.xclient.window = terminal;
            activate.xclient.message_type = XInternAtom(display(), "_NET_ACTIVE_WINDOW", False);
            activate.xclient.format = 32;
            activate.xclient.data.l[0] = 2;
            activate.xclient.data.l[1] = CurrentTime;
            XSendEvent(display(), DefaultRootWindow(display()), False,
                SubstructureRedirectMask | SubstructureNotifyMask, &activate);
        }
        XSync(display(), False);
        return processEventsUntil([&] { return within(display(), keyboardFocus(display()), terminal); });
    };

    StandInService service;
    StandInAgentSocket agent;
    agent.setAnswersPings(true);
    agent.serveOn(service);
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/me"),
        {.body = R"({"user":{"id":"u1","email":"someone@example.com"}})"});
    service.script(QStringLiteral("GET"), QStringLiteral("/v1/conversations"), {.body = R"({"conversations":[]})"});
    qputenv("NEMI_API", service.baseURL().toString().toUtf8());
    qputenv("GSETTINGS_BACKEND", "memory");
    // Each desktop meets the program as on its first day: no home spot, no
    // bar spot.
    const QString settingsFile = DevicePolicy().settingsFile();
    QSettings(settingsFile, QSettings::IniFormat).clear();
    QSettings(settingsFile, QSettings::IniFormat).setValue(AppModel::kOnboardingCompletedKey, true);
    MemoryTokenStore tokens;
    tokens.saveToken(QStringLiteral("tok-matrix"));
    auto launched = std::make_unique<LiveApp>(LiveApp::Surroundings{.tokens = &tokens,
        .displayName = session().displayName().toLatin1(),
        .decoderModule = QStringLiteral(NEMI_DECODER_MODULE),
        .builtInCats = QStringLiteral(NEMI_BUILT_IN_PETS)});
    LiveApp& app = *launched;
    const auto closeApp = qScopeGuard([&] {
        // Windows put away (a card answered) go while what they use is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        launched.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    app.launch(std::nullopt);
    OverlayManager& overlay = app.overlay();
    const QRect screen = screenRect();
    // A hand's pace between its moves, or a stretch the test watches: these
    // times are what is tried, not waits for a state.
    const auto pause = [](int ms) { processEventsUntil([] { return false; }, ms); };
    const auto catOnScreen = [&] { return onScreen(overlay.catFrame()); };
    const auto catShows = [&] {
        const QRect cat = catOnScreen().intersected(screen);
        return !cat.isEmpty() && furIn(test::grabScreen(display(), cat)) > 300;
    };
    ASSERT_TRUE(processEventsUntil(catShows, 120000)) << "the built-in cat never showed";
    const auto feetOnScreen = [&] {
        const Vec2 feet = overlay.engine().snapshot().feet;
        return QPointF(feet.x, screen.height() - feet.y);
    };
    // At rest, and drawn where it rests: a cat let go glides from where the
    // hand held it to where it stands.
    const auto settled = [&] {
        const PetSnapshot& cat = overlay.engine().snapshot();
        return cat.phase == PetPhase::standing && cat.velocity.x == 0 && cat.velocity.y == 0
            && overlay.driver().displayFeet() == cat.feet;
    };
    const auto clickable = [&] { return !overlay.windows()[0]->ignoresMouseEvents(); };
    // The overlay takes a press at the point: it says so, and the server
    // already holds the input region that puts the point on the cat.
    const auto takesPressAt = [&](QPoint at) {
        return clickable() && X11Probe::takesInputAt(display(), overlay.windows()[0]->winId(), at);
    };
    // Puts the pointer over the middle of the cat, aiming again while the cat
    // walks away: a press at a point the cat is just leaving lands beside it
    // once the cat's next steps reach the server before the press does.
    const auto pointAtCat = [&]() -> QPoint {
        QPoint at;
        const auto amidCat = [&] {
            const QRect cat = catOnScreen();
            return cat.adjusted(cat.width() / 4, cat.height() / 4, -cat.width() / 4, -cat.height() / 4).contains(at);
        };
        for (int tries = 0; tries < 20; ++tries) {
            at = catOnScreen().center();
            X11Probe::movePointer(display(), at);
            if (processEventsUntil([&] { return takesPressAt(at) && amidCat(); }, 500)) {
                return at;
            }
        }
        ADD_FAILURE() << "the cat never took the pointer";
        return at;
    };
    // Takes the cat where the pointer is over it, as a person aims at it.
    const auto pressOnCat = [&]() -> QPoint {
        const QPoint at = pointAtCat();
        // A person's press comes a moment before their move, and the cat
        // reads where the press was once it takes it: on a loaded machine
        // that can be later than the hand's pace.
        X11Probe::press(display(), at);
        EXPECT_TRUE(processEventsUntil([&] { return overlay.driver().pointerDown(); })) << "the cat never took the press";
        pause(50);
        return at;
    };

    ASSERT_TRUE(focusTerminal()) << "the terminal never took the keyboard";
    keepShot(QStringLiteral("program-cat"));

    // Thrown at the right edge of the screen, the cat lands all inside it.
    {
        QPoint at = pressOnCat();
        const QPoint to(screen.right() - 10, screen.height() - 300);
        for (int i = 1; i <= 8; ++i) {
            X11Probe::movePointer(display(), at + (to - at) * i / 8);
            pause(10);
        }
        X11Probe::release(display(), to);
        EXPECT_TRUE(processEventsUntil(settled, 8000)) << "the thrown cat never settled";
        const Rect cat = overlay.catFrame();
        EXPECT_TRUE(cat.x >= 0 && cat.maxX() <= screen.width()) << "the cat stands from x " << cat.x << " to " << cat.maxX();
        keepShot(QStringLiteral("program-right-edge"));
    }

    // Let go with its feet 30 pixels above the terminal's top, the cat does
    // not stay there nor stand on the window: it drops to the screen's floor.
    {
        const QRect frame = geometryOf(display(), frameOf(display(), terminal));
        const QPointF target(frame.center().x(), frame.top() - 30);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const int floor = available.y() + available.height();
        const QPoint at = pressOnCat();
        const QPointF grab = QPointF(at) - feetOnScreen();
        for (int i = 1; i <= 10; ++i) {
            X11Probe::movePointer(display(), (QPointF(at) + (target + grab - QPointF(at)) * i / 10).toPoint());
            pause(30);
        }
        // Held still a moment, as a person lets go of a cat put in place.
        pause(300);
        X11Probe::release(display(), (target + grab).toPoint());
        EXPECT_TRUE(processEventsUntil([&] { return settled() && std::abs(feetOnScreen().y() - floor) <= 2; }, 4000))
            << "the cat let go above the window stands with its feet at " << feetOnScreen().y() << ", the window's top at "
            << frame.top() << ", the screen's floor at " << floor;
        keepShot(QStringLiteral("program-dropped-past-window"));
    }

    // The pointer over the cat is warped away by another program (as a
    // keyboard pointer tool does): the next click there reaches the window below.
    {
        pointAtCat();
        XWarpPointer(display(), None, DefaultRootWindow(display()), 0, 0, 0, 0, 1500, 900);
        XSync(display(), False);
        // The overlay has seen the pointer go, and the server holds its
        // emptied input region.
        ASSERT_TRUE(processEventsUntil([&] {
            return !clickable() && X11Probe::inputRegion(display(), overlay.windows()[0]->winId()).empty();
        })) << "the overlay still takes clicks after the pointer was warped off the cat";
        const int presses = below->presses;
        XTestFakeButtonEvent(display(), 1, True, CurrentTime);
        XTestFakeButtonEvent(display(), 1, False, CurrentTime);
        XSync(display(), False);
        EXPECT_TRUE(processEventsUntil([&] { return below->presses == presses + 1; }))
            << "the click after the warp never reached the window below";
    }

    HomeWindow* homeWindow = nullptr;
    if (!composites()) {
        app.home().show(std::nullopt, std::nullopt);
        ASSERT_TRUE(processEventsUntil([&] {
            return app.home().window() && app.home().window()->windowHandle()->isExposed();
        }));
        homeWindow = app.home().window();
        homeWindow->move(900, 40);
    }
    // The chat bar, opened by a click on the cat.
    ChatBarController& bar = app.chatBar();
    ASSERT_TRUE(focusTerminal()) << "the terminal never took the keyboard";
    const QRect stood = catOnScreen();
    ASSERT_TRUE(processEventsUntil(catShows, 5000)) << "the cat is not there to click";
    X11Probe::click(display(), pointAtCat());
    ASSERT_TRUE(
        processEventsUntil([&] { return bar.phase() == ChatBarPhase::visible && bar.panel()->isActiveWindow(); }))
        << "a click on the cat did not open the bar with the keyboard";
    keepShot(QStringLiteral("program-bar-light"));
    app.model().setAppearance(AppearanceChoice::dark);
    keepShot(QStringLiteral("program-bar-dark"));
    app.model().setAppearance(AppearanceChoice::light);

    // Where nothing composites, a stretch of three seconds (what `during`
    // does, and the rest of them waited) shows no black where the cat
    // stood, over the home window nor in the bar's column, however the bar
    // grows.
    const auto watchForBlack = [&](const char* stretch, const std::function<void()>& during) {
        if (composites()) {
            during();
            return;
        }
        // The bar's column above its bottom edge, beside its clear margin.
        const QRect panel = bar.panel()->geometry();
        const int margin = static_cast<int>(ChatBarPosition::margin);
        const QRect column(panel.left() + margin, 0, panel.width() - 2 * margin, panel.bottom() + 1 - margin);
        // Where the cat stood, above what it stood on.
        const std::vector<QRect> areas{stood.adjusted(0, 0, 0, -6), homeWindow->frameGeometry(), column};
        // The home window's live cat, whose eyes are black.
        std::vector<QRect> liveCats;
        for (const QWidget* widget : homeWindow->findChildren<QWidget*>()) {
            if (widget->inherits("nemi::LiveCat") && widget->isVisible()) {
                liveCats.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            }
        }
        // The pointer, drawn into the screen with its black outline, waits
        // in a corner away from them.
        for (const QPoint corner : {QPoint(1910, 1070), QPoint(5, 1070), QPoint(1910, 5), QPoint(5, 5)}) {
            if (std::none_of(areas.begin(), areas.end(), [&](const QRect& area) { return area.contains(corner); })) {
                X11Probe::movePointer(display(), corner);
                break;
            }
        }
        std::vector<std::unique_ptr<test::BlackFrames>> watches;
        for (const QRect& area : areas) {
            watches.push_back(test::BlackFrames::watch(session().displayName(), area.intersected(screen),
                std::chrono::milliseconds(50), {.patch = 6, .except = liveCats}));
            ASSERT_NE(watches.back(), nullptr);
        }
        QElapsedTimer stretchTime;
        stretchTime.start();
        during();
        pause(static_cast<int>(std::max<qint64>(3000 - stretchTime.elapsed(), 0)));
        const char* const where[] = {"where the cat stood", "over the home window", "in the bar's column"};
        for (std::size_t i = 0; i < watches.size(); ++i) {
            watches[i]->stop();
            // Watched through the stretch: a capture every 50 ms when the
            // machine is idle, one every few hundred when it is loaded.
            EXPECT_GE(watches[i]->shares().size(), 5U);
            EXPECT_EQ(watches[i]->worst(), 0) << stretch << ": black " << where[i];
            const QString folder = qEnvironmentVariable("NEMI_TEST_SHOTS");
            if (!folder.isEmpty() && watches[i]->worst() > 0) {
                watches[i]->worstCapture().save(QDir(folder).filePath(QStringLiteral("%1-black-%2-%3.png")
                        .arg(QString::fromLatin1(GetParam().name), QString::fromLatin1(stretch).replace(u' ', u'-'),
                            QString::number(i))));
            }
        }
    };
    watchForBlack("the bar open", [] {});

    // Dragged by its grip, then by its card, the bar moves and keeps its spot.
    // `where` names the point to take the bar by, read once the bar has come
    // to rest (a card still springing in is not where it will stand): no
    // spring moving and the panel's frame the same for a second, since on a
    // loaded machine the bar's last change of height (the busy placeholder
    // taking a second line) came a while after the springs stopped, and the
    // panel then grew under the press meant for the card's edge.
    const auto dragBar = [&](const std::function<QPoint()>& where, QPoint by, const char* by_what) {
        QRect lastFrame;
        QElapsedTimer sameFrame;
        sameFrame.start();
        ASSERT_TRUE(processEventsUntil([&] {
            const QRect frame = bar.panel()->geometry();
            if (bar.view()->surface().isMoving() || std::exchange(lastFrame, frame) != frame) {
                sameFrame.restart();
            }
            return sameFrame.elapsed() >= 1000;
        })) << "the bar never came to rest before a drag by its " << by_what;
        const QPoint from = where();
        ASSERT_TRUE(processEventsUntil([&] { return X11Probe::takesInputAt(display(), bar.panel()->winId(), from); }))
            << "the bar takes no press at its " << by_what;
        const QPoint before = bar.panel()->pos();
        QSettings(settingsFile, QSettings::IniFormat).remove(ChatBarSpots::key());
        X11Probe::movePointer(display(), from);
        X11Probe::press(display(), from);
        pause(50);
        for (int i = 1; i <= 10; ++i) {
            X11Probe::movePointer(display(), from + by * i / 10);
            pause(20);
        }
        X11Probe::release(display(), from + by);
        EXPECT_TRUE(processEventsUntil([&] { return bar.panel()->pos() == before + by; }))
            << "dragged by its " << by_what << ", the bar stands at " << bar.panel()->pos().x() << ", "
            << bar.panel()->pos().y() << ", not at " << (before + by).x() << ", " << (before + by).y();
        EXPECT_TRUE(processEventsUntil([&] { return QSettings(settingsFile, QSettings::IniFormat).contains(ChatBarSpots::key()); }))
            << "the bar's spot was not kept after a drag by its " << by_what;
    };
    ChatBarSurface& surface = bar.view()->surface();
    // Toward the middle of the screen, where the drag does not end at its edge.
    const auto towardMiddle = [&](QPoint by) {
        const QPoint centre = bar.panel()->geometry().center();
        return QPoint(centre.x() < screen.center().x() ? by.x() : -by.x(), centre.y() < screen.center().y() ? by.y() : -by.y());
    };
    dragBar([&] { return surface.grip().mapToGlobal(surface.grip().rect().center()); }, towardMiddle(QPoint(300, 200)),
        "grip");
    keepShot(QStringLiteral("program-bar-moved"));

    // A task typed into the bar runs, and its answer grows the card.
    QString task;
    const auto send = [&](const QString& type, const QString& fields) {
        agent.sendText(QStringLiteral(R"({"v":1,"type":"%1","task":"%2",%3})").arg(type, task, fields));
    };
    watchForBlack("a task running", [&] {
        // The drags left the keyboard with the field.
        QWidget* field = surface.field().editor();
        EXPECT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the field lost the keyboard";
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Tidy my downloads"));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] {
            task = agent.startedTask(QStringLiteral("Tidy my downloads")).value_or(QString());
            return !task.isEmpty();
        })) << "no task.start with the prompt";
        send(QStringLiteral("agent.state"), QStringLiteral(R"("state":"working","label":"")"));
        send(QStringLiteral("agent.conversation"), QStringLiteral(R"("conversation":"c1","title":"Downloads")"));
        const QString answer = QStringLiteral("Your downloads hold 41 files: 12 installers, 9 pictures, 6 archives "
                                              "and 14 documents. I will sort them into folders by kind.");
        send(QStringLiteral("agent.message"), QStringLiteral(R"("delta":"%1")").arg(answer));
        send(QStringLiteral("agent.message"), QStringLiteral(R"("text":"%1")").arg(answer));
        ASSERT_TRUE(processEventsUntil([&] { return app.model().agentBusy() && surface.cardRect().has_value(); }));
    });
    keepShot(QStringLiteral("program-task-light"));
    app.model().setAppearance(AppearanceChoice::dark);
    keepShot(QStringLiteral("program-task-dark"));
    app.model().setAppearance(AppearanceChoice::light);
    ASSERT_TRUE(surface.cardRect().has_value()) << "the task shows no card";
    dragBar([&] { return surface.mapToGlobal(surface.cardRect()->topLeft() + QPoint(24, 6)); },
        towardMiddle(QPoint(200, 100)), "card");

    // Esc closes the bar and the terminal has the keyboard again.
    pressKey(display(), XK_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return bar.phase() == ChatBarPhase::hidden; })) << "Esc did not close the bar";
    EXPECT_TRUE(processEventsUntil([&] { return within(display(), keyboardFocus(display()), terminal); }))
        << "the keyboard did not go back to the terminal: window " << keyboardFocus(display()) << " has it";

    // The task's step waits on a card.
    watchForBlack("a card waiting", [&] {
        agent.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"call-1","tool":"list_dir","task":"%1",)"
                                      R"("args":{"path":"~/Downloads"},"risk":"t2"})")
                .arg(task));
        ASSERT_TRUE(processEventsUntil([&] {
            return app.approvals().card() && app.approvals().card()->window()->windowHandle()->isExposed();
        })) << "no card";
    });
    keepShot(QStringLiteral("program-card-light"));
    app.model().setAppearance(AppearanceChoice::dark);
    keepShot(QStringLiteral("program-card-dark"));
    app.model().setAppearance(AppearanceChoice::light);
    click(app.approvals().card()->denyButton());
    EXPECT_TRUE(processEventsUntil([&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->inherits("nemi::ApprovalPanel"); });
    })) << "the card did not go after Deny";
    send(QStringLiteral("task.done"), QStringLiteral(R"("summary":"","conversation":"c1")"));

    // A fast diagonal drag, then a flick and a let-go: the overlay window
    // holds nothing but the cat where it stands.
    if (composites()) {
        ASSERT_TRUE(processEventsUntil(catShows, 5000)) << "the cat did not come back after the task";
        // As a person meets it after a few seconds at rest: the overlay,
        // which the cat draws in a window of its own, has let go of its
        // picture store.
        ASSERT_TRUE(processEventsUntil(
            [&] { return overlay.windows()[0]->backingStore()->size() == QSize(1, 1); },
            static_cast<int>((IdleBackingStore::defaultIdle + std::chrono::seconds(15)).count())));
        QPoint at = pressOnCat();
        // Toward the middle of the screen, whichever way that is.
        const int down = at.y() < screen.center().y() ? 1 : -1;
        for (int i = 0; i < 20; ++i) {
            at += QPoint(13, 27 * down);
            X11Probe::movePointer(display(), at);
            pause(20);
        }
        for (int i = 0; i < 4; ++i) {
            at += QPoint(60, 20 * down);
            X11Probe::movePointer(display(), at);
            pause(8);
        }
        X11Probe::release(display(), at);
        EXPECT_TRUE(processEventsUntil(settled, 8000)) << "the cat let go never settled";
        OverlayWindow& window = *overlay.windows()[0];
        const auto strayPixels = [&] {
            QRect drawn;
            for (const QObject* child : window.overlayView().children()) {
                if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isHidden()) {
                    drawn |= widget->geometry();
                }
            }
            XSync(display(), False);
            return opaqueOutside(windowImage(display(), window.winId(), window.size()), drawn.adjusted(-2, -2, 2, 2));
        };
        int stray = 0;
        EXPECT_TRUE(processEventsUntil([&] { return (stray = strayPixels()) == 0; }, 2000))
            << stray << " pixels of the overlay's own picture lie outside the cat after a drag and a throw";
        keepShot(QStringLiteral("program-after-throw"));
    }

}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopMatrixTest, ::testing::ValuesIn(cells()),
    [](const ::testing::TestParamInfo<Cell>& cell) { return std::string(cell.param.name); });

} // namespace
} // namespace nemi
