// The home window as start-up, the tray and the links bring it up, on a
// private X server with no window manager: its tab and chat, its frame kept
// and guarded, full screen left, its life from show to close, the sign-in
// sheet and its ground colour.

#include "ui/home/HomeWindowController.h"

#include "model/AppModel.h"
#include "platform/SettingsStore.h"

#include "support/app/ModelHarness.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

class HomeWindowControllerTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        // After the application the session made.
        harness = std::make_unique<test::ModelHarness>();
        harness->make();
        design = std::make_unique<test::TestDesign>();
        controller = std::make_unique<HomeWindowController>(HomeWindowController::Parts{
            .model = model(),
            .design = design->context,
            .settings = harness->settings,
            // Nothing over the ground, so the window's own colour shows.
            .makeView = [](QWidget& window) { return new QWidget(&window); },
        });
    }

    void TearDown() override
    {
        controller.reset();
        // The windows it let go of.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppModel& model() const { return *harness->model; }

    // Shown and placed as the X server has it.
    HomeWindow& shown(std::optional<HomeTab> tab = std::nullopt, const std::optional<QString>& chat = std::nullopt)
    {
        controller->show(tab, chat);
        HomeWindow* window = controller->window();
        EXPECT_TRUE(processEventsUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        return *window;
    }

    // Sets the frame and waits until the window stands there.
    void place(HomeWindow& window, const QRect& frame)
    {
        window.setGeometry(frame);
        EXPECT_TRUE(processEventsUntil([&] { return window.geometry() == frame; })) << "never placed";
    }

    void close(HomeWindow& window)
    {
        window.close();
        ASSERT_TRUE(processEventsUntil([&] { return controller->window() == nullptr; })) << "the window stayed";
    }

    std::unique_ptr<test::ModelHarness> harness;
    std::unique_ptr<test::TestDesign> design;
    std::unique_ptr<HomeWindowController> controller;
};

TEST_F(HomeWindowControllerTest, AClosedWindowOpensOnTheAskedTabAndChatAndNoneKeepsWhatWasSelected)
{
    HomeWindow& window = shown(HomeTab::settings);
    EXPECT_EQ(model().tab(), HomeTab::settings);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Nemi"));
    EXPECT_EQ(window.minimumSize(), QSize(880, 600));
    EXPECT_EQ(window.size(), QSize(1080, 720));
    close(window);

    shown(std::nullopt, QStringLiteral("c1"));
    EXPECT_EQ(model().tab(), HomeTab::chats) << "a chat opens on Chats whatever was selected";
    EXPECT_EQ(harness->conversations.current, QStringLiteral("c1"));

    model().setTab(HomeTab::cats);
    HomeWindow* before = controller->window();
    shown();
    EXPECT_EQ(controller->window(), before) << "the open window comes to the front again";
    EXPECT_EQ(model().tab(), HomeTab::cats);
    EXPECT_EQ(harness->conversations.current, QStringLiteral("c1"));
}

TEST_F(HomeWindowControllerTest, AFrameOfExactlyNinetyPercentStaysAndOnePixelMoreGoesBackTo1080By720Centred)
{
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(visible.size(), QSize(1920, 1080));
    HomeWindow& window = shown();
    EXPECT_EQ(window.geometry(), QRect(420, 180, 1080, 720)) << "no kept frame: centred";

    const QRect ninety(30, 40, 1728, 972);
    place(window, ninety);
    shown();
    EXPECT_EQ(window.geometry(), ninety);

    place(window, QRect(30, 40, 1729, 972));
    shown();
    EXPECT_TRUE(processEventsUntil([&] { return window.geometry() == QRect(420, 180, 1080, 720); }))
        << window.geometry().x() << "," << window.geometry().y() << " " << window.width() << "x" << window.height();
}

// The screen's work area as a desktop panel would set it; Qt reads the
// visible part of the screen from it.
class WorkArea {
public:
    WorkArea(Display* display, QRect area) : display_(display)
    {
        const long values[4] = {area.x(), area.y(), area.width(), area.height()};
        XChangeProperty(display_, DefaultRootWindow(display_), atom(), XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(values), 4);
        XFlush(display_);
    }
    ~WorkArea()
    {
        XDeleteProperty(display_, DefaultRootWindow(display_), atom());
        XFlush(display_);
    }

private:
    Atom atom() const { return XInternAtom(display_, "_NET_WORKAREA", False); }
    Display* display_;
};

TEST_F(HomeWindowControllerTest, OnA1024By600ScreenTheWindowFitsIt)
{
    const QRect small(0, 0, 1024, 600);
    const WorkArea area(display(), small);
    ASSERT_TRUE(processEventsUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() == small; }))
        << "Qt did not take the work area";
    HomeWindow& window = shown();
    EXPECT_TRUE(processEventsUntil([&] { return small.contains(window.frameGeometry()); }))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_EQ(window.size(), QSize(1024, 600));
}

TEST_F(HomeWindowControllerTest, AFullScreenWindowLeavesFullScreen)
{
    HomeWindow& window = shown();
    window.showFullScreen();
    ASSERT_TRUE(processEventsUntil([&] { return window.isFullScreen(); }));
    shown();
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(HomeWindowControllerTest, ClosingDeletesTheWindowAndItsViewKeepsTheAppAndTheNextShowTakesTheKeptFrame)
{
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    HomeWindow& window = shown();
    QPointer<QWidget> view = window.findChild<QWidget*>();
    ASSERT_NE(view, nullptr);
    const QRect frame(100, 80, 1000, 650);
    place(window, frame);
    close(window);
    EXPECT_EQ(view, nullptr) << "the view went with its window";
    // The wait is the check: a quit would have begun within it.
    EXPECT_FALSE(processEventsUntil([&] { return !quitting.isEmpty(); }, 100));
    EXPECT_TRUE(harness->settings.value(HomeWindowController::frameKey).isValid());

    HomeWindow& again = shown();
    EXPECT_NE(&again, &window);
    EXPECT_EQ(again.geometry(), frame);
    again.resize(1040, 700);
    ASSERT_TRUE(processEventsUntil([&] { return again.size() == QSize(1040, 700); }));
    // A resize is kept at once, without a close.
    HomeWindow probe(design->context);
    ASSERT_TRUE(probe.restoreGeometry(harness->settings.value(HomeWindowController::frameKey).toByteArray()));
    EXPECT_EQ(probe.geometry().size(), QSize(1040, 700));
}

TEST_F(HomeWindowControllerTest, SignInDuringOnboardingBringsTheWindowUpWithoutTheSheet)
{
    model().setShowsOnboarding(true);
    controller->showSignIn();
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(model().showsSignIn());

    model().setShowsOnboarding(false);
    controller->showSignIn();
    EXPECT_TRUE(model().showsSignIn());
}

TEST_F(HomeWindowControllerTest, TheGroundIsNavyInDarkAndPaleInLightAndFollowsTheSchemeWhileOpen)
{
    HomeWindow& window = shown();
    const QPoint inside = window.mapToGlobal(QPoint(40, 40));
    for (const auto& [scheme, colour] : {std::pair{ColorScheme::dark, QColor(0x0F, 0x1B, 0x38)},
             std::pair{ColorScheme::light, QColor(0xF3, 0xF8, 0xFF)}, std::pair{ColorScheme::dark, QColor(0x0F, 0x1B, 0x38)}}) {
        design->system.set(scheme);
        EXPECT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), inside) == colour; }))
            << (scheme == ColorScheme::dark ? "dark" : "light") << ": " << test::rootPixel(display(), inside).name().toStdString();
    }
}

} // namespace
} // namespace nemi
