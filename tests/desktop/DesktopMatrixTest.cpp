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

#include "support/design/TestDesign.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/CompositingManager.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/FakeSyntheticEvents.h"
#include "support/platform/FakeXTestWatch.h"
#include "support/platform/MemorySettingsStore.h"

#include <QDir>
#include <QLabel>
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
        test::X11Test::SetUp();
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
        XSync(display(), False);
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
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), QPoint(960, 1075)) == orange; }))
        << "the cat above the raised application";
    keepShot(QStringLiteral("cat"));

    X11Probe::click(display(), QPoint(1260, 1040));
    EXPECT_TRUE(processEventsUntil([&] { return below->presses == 1; })) << "a click 300 px beside the cat";

    // A press on the cat picks it up; a quick flick throws it.
    X11Probe::movePointer(display(), QPoint(960, 1030));
    ASSERT_TRUE(processEventsUntil([&] { return !overlay.windows()[0]->ignoresMouseEvents(); }));
    X11Probe::press(display(), QPoint(960, 1030));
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
    processEventsUntil([] { return false; }, 100);
    click(card.detailsButton());
    EXPECT_TRUE(processEventsUntil([&] { return controller->state() && controller->state()->detailsOpen(); }))
        << "Details took the click";
    design.timers.advance(std::chrono::milliseconds(500));
    processEventsUntil([] { return false; }, 100);
    keepShot(QStringLiteral("card-light"));
    design.system.set(ColorScheme::dark);
    processEventsUntil([] { return false; }, 100);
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

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopMatrixTest, ::testing::ValuesIn(cells()),
    [](const ::testing::TestParamInfo<Cell>& cell) { return std::string(cell.param.name); });

} // namespace
} // namespace nemi
