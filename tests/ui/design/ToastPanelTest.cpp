#include "platform/linux/X11Compositor.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiKeyPanel.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastPanel.h"
#include "ui/design/NemiToastPresenter.h"

#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace nemi {
namespace {

namespace X11Probe = test::X11Probe;

class ToastPanelTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::X11Test::SetUp());
        compositor = X11Compositor::open();
        // Quick entrances: the panel only fades, in 0.15 s.
        design.accessibility.reduces = true;
        X11Probe::movePointer(display(), QPoint(960, 300));
        XSync(display(), False);
    }

    // Shows a toast and waits until its panel stands in place on screen.
    NemiToastPanel& show(std::optional<QString> actionTitle = std::nullopt, std::function<void()> action = {})
    {
        presenter.show(QStringLiteral("Denied because there was no answer."), QStringLiteral("clock.fill"),
            NemiTone::warning, std::move(actionTitle), std::move(action), 96);
        NemiToastPanel* panel = presenter.panel();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
        EXPECT_TRUE(processEventsUntil([&] { return panel->windowOpacity() >= 1.0; }));
        XSync(display(), False);
        return *panel;
    }

    // A white window over the whole screen, standing for the desktop and
    // counting the clicks that reach it.
    std::unique_ptr<test::ClickTarget> whiteDesktop()
    {
        auto below = std::make_unique<test::ClickTarget>(QGuiApplication::primaryScreen()->geometry());
        below->paintWhite();
        below->show();
        EXPECT_TRUE(processEventsUntil([&] { return below->windowHandle()->isExposed(); }));
        return below;
    }

    // The pill in global pixels.
    static QRect pillOnScreen(const NemiToastPanel& panel)
    {
        return panel.toast().pillRect().translated(panel.pos()).toRect();
    }

    test::TestDesign design;
    std::unique_ptr<X11Compositor> compositor;
    NemiToastPresenter presenter{design.context, [] { return QCursor::pos(); },
        [this] { return compositor && compositor->isRunning(); }};
};

TEST_F(ToastPanelTest, StandsNinetySixAboveTheVisibleBottomAndLetsPlainClicksThrough)
{
    // Dark, so that the pill stands apart from the white desktop.
    design.system.set(ColorScheme::dark);
    const auto below = whiteDesktop();

    NemiToastPanel& panel = show();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect pill = pillOnScreen(panel);
    EXPECT_EQ(pill.y() + pill.height(), visible.y() + visible.height() - 96);
    EXPECT_NEAR(pill.center().x(), visible.center().x(), 1);
    // What the screen shows: the pill's own colour just above its lower edge,
    // the desktop just below it.
    const QColor fill = toQColor(NemiPalette::bgElevated, design.context.scheme());
    EXPECT_TRUE(test::closeTo(test::rootPixel(display(), QPoint(pill.center().x() + 60, pill.bottom() - 3)), fill, 12))
        << test::rootPixel(display(), QPoint(pill.center().x() + 60, pill.bottom() - 3));
    EXPECT_EQ(test::rootPixel(display(), QPoint(pill.center().x(), pill.bottom() + 3)), QColor(Qt::white));

    // A plain toast takes no input at all: the click lands on the window below.
    EXPECT_TRUE(X11Probe::inputRegion(display(), panel.winId()).empty());
    X11Probe::click(display(), pill.center());
    ASSERT_TRUE(processEventsUntil([&] { return below->presses == 1; }));
}

TEST_F(ToastPanelTest, EveryToastShowsOnEveryWorkspaceOutOfTaskBars)
{
    // Each toast is a window of its own: the second, with an action, is kept
    // on every workspace as the first was. It is kept above other windows by
    // the program's own stacking, not by asking a window manager.
    for (const std::optional<QString>& action : {std::optional<QString>(), std::optional(QStringLiteral("Undo"))}) {
        SCOPED_TRACE(action.value_or(QStringLiteral("plain")).toStdString());
        NemiToastPanel& panel = show(action, [] {});
        EXPECT_EQ(X11Probe::cardinal(display(), panel.winId(), "_NET_WM_DESKTOP"), 0xFFFFFFFFul);
        const QStringList states = X11Probe::atomNames(display(), panel.winId(), "_NET_WM_STATE");
        for (const char* state : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            EXPECT_EQ(states.count(QString::fromLatin1(state)), 1) << state << " in " << states.join(u' ').toStdString();
        }
    }
}

TEST_F(ToastPanelTest, TheActionButtonTakesTheFirstClickWithoutActivatingThePanel)
{
    int runs = 0;
    NemiToastPanel& panel = show(QStringLiteral("Undo"), [&] { ++runs; });
    EXPECT_FALSE(panel.isActiveWindow());
    EXPECT_EQ(X11Probe::acceptsFocus(display(), panel.winId()), false);

    NemiPillButton* button = panel.toast().actionButton();
    ASSERT_NE(button, nullptr);
    const QPoint target = button->mapToGlobal(button->visualRect().center().toPoint());
    X11Probe::click(display(), target);
    ASSERT_TRUE(processEventsUntil([&] { return runs == 1; }));
    // The panel lets go at once and fades out.
    EXPECT_EQ(presenter.panel(), nullptr);
    EXPECT_FALSE(presenter.message().has_value());
}

TEST_F(ToastPanelTest, ASecondToastDropsTheFirstAtOnce)
{
    NemiToastPanel& first = show();
    QPointer<NemiToastPanel> firstPanel(&first);
    const unsigned long firstWindow = first.winId();
    presenter.show(QStringLiteral("Nemi does things on its own now."), QStringLiteral("checkmark.circle.fill"),
        NemiTone::success, std::nullopt, {}, 96);
    // Gone from the screen before anything else runs.
    EXPECT_TRUE(!firstPanel || !firstPanel->isVisible());
    XWindowAttributes attributes;
    XSync(display(), False);
    if (firstPanel && XGetWindowAttributes(display(), firstWindow, &attributes)) {
        EXPECT_NE(attributes.map_state, IsViewable);
    }
    ASSERT_NE(presenter.panel(), nullptr);
    EXPECT_NE(presenter.panel(), firstPanel.data());
    EXPECT_EQ(presenter.message()->text, QStringLiteral("Nemi does things on its own now."));

    // Its time runs out as it would have, and a late hide of the first does nothing.
    presenter.hide(QUuid::createUuid());
    EXPECT_NE(presenter.panel(), nullptr);
    design.timers.advance(std::chrono::milliseconds(3500));
    EXPECT_EQ(presenter.panel(), nullptr);
}

TEST_F(ToastPanelTest, WithoutACompositorTheDesktopShowsBesideThePill)
{
    ASSERT_NE(compositor, nullptr);
    ASSERT_FALSE(compositor->isRunning());
    const auto below = whiteDesktop();

    NemiToastPanel& panel = show();
    EXPECT_TRUE(panel.isCutToPill());
    const QRect pill = pillOnScreen(panel);
    // Inside the panel but beside the pill: the white desktop, not black.
    for (const QPoint beside : {panel.pos() + QPoint(4, 4), QPoint(pill.left() - 6, pill.center().y()),
             QPoint(pill.left() + 2, pill.top() + 2)}) {
        EXPECT_EQ(test::rootPixel(display(), beside), QColor(Qt::white)) << beside.x() << ',' << beside.y();
    }
    EXPECT_FALSE(X11Probe::boundingRegion(display(), panel.winId()).empty());
}

TEST_F(ToastPanelTest, WithACompositorThePanelStaysWholeAndTranslucent)
{
    // Another program takes the compositor's selection, as a compositor does.
    Display* other = XOpenDisplay(session().displayName().toLocal8Bit().constData());
    ASSERT_NE(other, nullptr);
    const Window owner = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(other));
    XSetSelectionOwner(other, XInternAtom(other, selection.c_str(), False), owner, CurrentTime);
    XSync(other, False);
    ASSERT_NE(compositor, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return compositor->isRunning(); }));

    NemiToastPanel& panel = show();
    EXPECT_FALSE(panel.isCutToPill());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    const std::vector<QRect> bounds = X11Probe::boundingRegion(display(), panel.winId());
    ASSERT_EQ(bounds.size(), 1u);
    EXPECT_EQ(bounds.front().size(), panel.size());
    XCloseDisplay(other);
}

// A presenter that goes takes along the panels it let go: one still fading
// out, or replaced and waiting to be deleted, would otherwise paint with a
// design that may go with the presenter.
TEST_F(ToastPanelTest, APresenterThatGoesTakesItsLeavingPanelsAlong)
{
    const auto toast = [](NemiToastPresenter& shown) {
        shown.show(QStringLiteral("Nemi does things on its own now."), QStringLiteral("checkmark.circle.fill"),
            NemiTone::success, std::nullopt, {}, 96);
    };
    const struct {
        const char* what;
        std::function<void(NemiToastPresenter&)> letGo;
    } cases[] = {
        {"hidden, fading out", [](NemiToastPresenter& shown) { shown.hide(std::nullopt); }},
        {"replaced by another toast", toast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ownDesign = std::make_unique<test::TestDesign>();
        ownDesign->accessibility.reduces = true;
        auto own = std::make_unique<NemiToastPresenter>(ownDesign->context, [] { return QCursor::pos(); },
            [] { return false; });
        toast(*own);
        const QPointer<NemiToastPanel> leaving = own->panel();
        ASSERT_NE(leaving, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return leaving->windowHandle() && leaving->windowHandle()->isExposed(); }));
        c.letGo(*own);
        ASSERT_FALSE(leaving.isNull()) << "still on its way out";
        own.reset();
        EXPECT_TRUE(leaving.isNull());
        ownDesign.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

TEST_F(ToastPanelTest, AKeyPanelTakesTheKeyboardWhereAToastPanelNeverDoes)
{
    NemiKeyPanel panel;
    auto* field = new QLineEdit(&panel);
    panel.resize(300, 60);
    panel.show();
    panel.activateWindow();
    field->setFocus();
    ASSERT_TRUE(processEventsUntil([&] { return panel.isActiveWindow() && field->hasFocus(); }));
    EXPECT_EQ(X11Probe::acceptsFocus(display(), panel.winId()), true);
}

} // namespace
} // namespace nemi
