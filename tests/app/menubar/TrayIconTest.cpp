#include "app/menubar/MenuBarController.h"
#include "app/menubar/MenuBarHeader.h"
#include "app/menubar/MenuBarWiggle.h"
#include "model/AppModel.h"
#include "platform/AppNotifications.h"
#include "platform/linux/TrayStatusItem.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiText.h"

#include "support/app/ModelHarness.h"
#include "support/app/RecordingWindows.h"
#include "support/design/TestDesign.h"
#include "support/overlay/ScreenGrab.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/overlay/XTray.h"
#include "support/platform/PrivateSessionBus.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace nemi {
namespace {

// The tray icon as a person sees it: an XEmbed tray (trayer) on the private
// X display, and a session bus of the test's own on which no tray listens,
// so Qt puts the icon into the X tray, as on a desktop without one.
class TrayIconTest : public test::X11Test {
protected:
    void SetUp() override
    {
        if (QCoreApplication::instance()) {
            GTEST_SKIP() << "Needs a process of its own: the application must start on the test's session bus.";
        }
        // Lives as long as the application it serves.
        static auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
        ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
        // The tray's toolkit would look for an accessibility bus that is not there.
        qputenv("NO_AT_BRIDGE", "1");
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());

        auto started = test::XTray::start(display());
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        tray = std::move(*started);

        harness = std::make_unique<test::ModelHarness>();
        harness->make();
        item = std::make_unique<TrayStatusItem>();
        controller = std::make_unique<MenuBarController>(MenuBarController::Neighbours{
            .model = *harness->model,
            .home = home,
            .chat = chat,
            .item = *item,
            .notifications = notifications,
            .design = design.context,
            .stop = [] {},
            .quit = [] {},
            .modifiers = {},
        });
    }

    void TearDown() override
    {
        controller.reset();
        item.reset();
        harness.reset();
        tray.reset();
    }

    // Qt's own window for the icon, once the tray has taken it in.
    static QWidget* iconWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0 && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // Where a person looking at the screen finds the icon.
    static QRect onScreen(QWidget* icon) { return QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()); }

    // Writes the screen's top-left corner where NEMI_SCREENSHOTS says, for a
    // person to look at.
    static void keepScreenshot(const QString& name, QRect area)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }

    QMenu& menu() const { return controller->menu().menu(); }

    // Clicks the icon once Qt has let go of the focus that the last menu
    // held. It lets go a moment after the menu closes, and it closes a menu
    // opened before then as it does. On a loaded server with no window
    // manager the tray's own focus changes can still shut a menu as it
    // opens; a person would click again, and so does the test, once.
    void clickIcon(QPoint at, unsigned button)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(processEventsUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }))
                << "the closed menu kept the focus";
            test::X11Probe::click(display(), at, button);
            if (processEventsUntil([&] { return menu().isVisible(); }, 5000)) {
                return;
            }
            std::fprintf(stderr, "No menu after a click on the tray icon: clicking again.\n");
        }
    }

    // Waits until the menu is on the screen, painted, its header with it in
    // the face of the status shown. The face's fade runs on the wall clock,
    // which a loaded machine stretches: what is waited for is the face the
    // header was given.
    void openedWithHeader()
    {
        ASSERT_TRUE(processEventsUntil([&] { return menu().isVisible(); })) << "the menu did not open";
        MenuBarHeader* header = controller->menu().header();
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(controller->shownStatus().has_value());
        const NemiExpression face = controller->shownStatus()->expression();
        ASSERT_TRUE(processEventsUntil([&] { return header->isVisible() && header->mark().expression() == face; }))
            << "menu shown " << menu().isVisible() << ", header shown " << header->isVisible() << ", its face "
            << static_cast<int>(header->mark().expression()) << " for " << static_cast<int>(face);
        EXPECT_EQ(header->width(), menu().actionGeometry(controller->menu().headerItem()).width()) << "across the menu";
        // The root window is black until the menu is painted over it.
        const QPoint edge = menu().geometry().topRight() + QPoint(-3, menu().height() / 2);
        ASSERT_TRUE(processEventsUntil([&] { return test::rootPixel(display(), edge) != QColor(Qt::black); }));
        QCoreApplication::processEvents();
    }

    // The menu and the icon together.
    QRect around(QRect icon) const { return menu().geometry().united(icon).adjusted(-4, -4, 4, 4); }

    std::unique_ptr<test::XTray> tray;
    std::unique_ptr<test::ModelHarness> harness;
    test::TestDesign design;
    test::RecordingHomeWindow home;
    test::RecordingChatBar chat;
    AppNotifications notifications;
    std::unique_ptr<TrayStatusItem> item;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(TrayIconTest, TheIconSitsInTheTrayAndARightClickOpensTheMenuWithItsHeader)
{
    EXPECT_FALSE(item->drawsMenuItself());
    QWidget* icon = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (icon = iconWindow()) && icon->size() == QSize(22, 22); }))
        << "no 22 × 22 icon in the tray";
    const QRect shown = onScreen(icon);
    ASSERT_TRUE(processEventsUntil([&] {
        // Signed out: the brand dot, 5.5 pixels right of and below the centre.
        return test::rootPixel(display(), shown.topLeft() + QPoint(16, 16))
            == toQColor(NemiPalette::brandFill, ColorScheme::light);
    })) << "the icon's pixels are not on the screen";
    EXPECT_EQ(item->accessibleLabel(), QStringLiteral("Nemi, Sign in to start chatting."));
    keepScreenshot(QStringLiteral("tray-signed-out"), QRect(0, 0, 120, 40));

    clickIcon(shown.center(), 3);
    openedWithHeader();
    keepScreenshot(QStringLiteral("menu-signed-out"), around(shown));
    menu().hide();

    // Signed in and busy: the glyph wiggles (one step on), the header's
    // working face under the address. A left click opens the same menu.
    ASSERT_TRUE(harness->signIn(QStringLiteral("mia@example.test")));
    harness->model->agentChanged(AnimationName::working);
    ASSERT_TRUE(processEventsUntil([&] { return controller->isWiggling(); }));
    design.timers.advance(MenuBarWiggle::interval);
    ASSERT_TRUE(processEventsUntil([&] {
        return test::rootPixel(display(), shown.topLeft() + QPoint(16, 16))
            != toQColor(NemiPalette::brandFill, ColorScheme::light);
    })) << "the dot is still shown";
    QCoreApplication::processEvents();
    keepScreenshot(QStringLiteral("tray-busy"), QRect(0, 0, 120, 40));
    clickIcon(shown.center(), 1);
    openedWithHeader();
    EXPECT_EQ(controller->menu().header()->title().text(), QStringLiteral("mia@example.test"));
    keepScreenshot(QStringLiteral("menu-busy"), around(shown));
    menu().hide();

    // Paused while busy, in the dark: a dimmed, still icon; the sleepy face.
    design.system.set(ColorScheme::dark);
    harness->model->setPaused(true);
    ASSERT_TRUE(processEventsUntil([&] { return controller->shownStatus() && controller->shownStatus()->paused; }));
    EXPECT_FALSE(controller->isWiggling());
    clickIcon(shown.center(), 3);
    openedWithHeader();
    keepScreenshot(QStringLiteral("menu-paused-dark"), around(shown));
    menu().hide();
}

// A fixture whose X server could not start once went on with its set-up
// without a display, and the whole test process died. The tray's case runs
// again in a process of its own whose server is given a display that is
// taken: it must come back as one failed case, the process ending as usual.
TEST(TrayIconServerTest, AServerThatCannotStartFailsTheCaseAndTheProcessGoesOn)
{
    auto taken = test::XvfbDisplay::start(64, 64);
    ASSERT_TRUE(taken.has_value()) << taken.error().message.toStdString();
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    std::string filter;
    for (int i = 0; i < tests.total_test_suite_count() && filter.empty(); ++i) {
        if (std::string(tests.GetTestSuite(i)->name()) == "TrayIconTest") {
            filter = std::string("TrayIconTest.") + tests.GetTestSuite(i)->GetTestInfo(0)->name();
        }
    }
    ASSERT_FALSE(filter.empty());
    // The case alone, whatever shard or report this run was given.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT "
        + std::string(test::XvfbDisplay::askedDisplayVariable) + "=" + (*taken)->name().toStdString() + " '"
        + std::filesystem::read_symlink("/proc/self/exe").string() + "' --gtest_filter=" + filter + " 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), child)) {
        output.append(chunk.data(), got);
    }
    const int status = ::pclose(child);
    // gtest's summary comes only from a process that ended as usual.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("Xvfb ended (exit status 1) before it said it was ready. It said:"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Fatal server error"), std::string::npos) << "the server's own words";
    EXPECT_NE(output.find("[  FAILED  ] " + filter), std::string::npos) << output;
    EXPECT_NE(output.find(" 1 FAILED TEST"), std::string::npos) << output;
}

} // namespace
} // namespace nemi
