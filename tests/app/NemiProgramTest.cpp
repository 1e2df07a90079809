#include "app/LiveApp.h"

#include "app/menubar/MenuBarController.h"
#include "app/menubar/MenuBarHeader.h"
#include "ui/design/NemiPillButton.h"
#include "ui/account/SignInSheet.h"

#include "support/overlay/X11Session.h"
#include "support/overlay/XTray.h"
#include "support/platform/PrivateHome.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/service/MemoryTokenStore.h"
#include "support/service/StandInAgentSocket.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace nemi {
namespace {

// Nemi as a person starts it: on a private X display with an X tray
// (trayer), a session bus of its own and a home folder of its own, talking
// to a stand-in service.
class NemiProgramTest : public test::X11Test {
protected:
    void SetUp() override
    {
        if (QCoreApplication::instance()) {
            GTEST_SKIP() << "Needs a process of its own: the application must start in the test's home.";
        }
        // xdg-open then asks no desktop of its own: the links go by xdg-mime.
        ASSERT_TRUE(home.enter());
        qputenv("NO_AT_BRIDGE", "1");
        // GLib's settings would reach dconf over a bus connection of GLib's
        // own, which ends the process with SIGTERM when the private bus goes
        // at the end of the test.
        qputenv("GSETTINGS_BACKEND", "memory");
        // Lives as long as the application it serves.
        static auto bus = test::PrivateSessionBus::start(test::PrivateSessionBus::Services::none, QString());
        ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
        X11Test::SetUp();

        auto started = test::XTray::start(display());
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        tray = std::move(*started);
    }

    QString path(const char* folder) const { return home.path(folder); }

    static void keepScreenshot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
    }

    test::PrivateHome home;
    std::unique_ptr<test::XTray> tray;
};

TEST_F(NemiProgramTest, StartsWithTrayIconCatHotKeysAndLinksAndHandsLaterLaunchesToTheFirst)
{
    StandInAgentSocket agent;
    qputenv("NEMI_API", agent.baseURL().toString().toUtf8());

    // In this process, with the token in memory: the agent socket opens, a
    // chat request goes out through the agent session, and a call to list a
    // folder is answered by the device tools.
    {
        QDir().mkpath(QDir::home().filePath(QStringLiteral("Projects")));
        QFile plan(QDir::home().filePath(QStringLiteral("Projects/plan.txt")));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.close();
        MemoryTokenStore tokens;
        tokens.saveToken(QStringLiteral("tok-e2e"));
        LiveApp app(LiveApp::Surroundings{.tokens = &tokens,
            .displayName = session().displayName().toLatin1(),
            .decoderModule = QStringLiteral(NEMI_DECODER_MODULE)});
        app.launch(std::nullopt);
        // The service sees the socket a moment before the client may send on it.
        ASSERT_TRUE(processEventsUntil([&] { return !agent.connections().empty() && app.agentClient().isConnected(); }))
            << "the socket did not open";
        EXPECT_EQ(agent.connections().front()->authorization, QByteArray("Bearer tok-e2e"));
        const auto received = [&](const QString& part) {
            return std::any_of(agent.latest().received.begin(), agent.latest().received.end(),
                [&](const QString& frame) { return frame.contains(part); });
        };

        EXPECT_TRUE(app.model().ask(QStringLiteral("What is in my projects?")));
        EXPECT_TRUE(processEventsUntil([&] { return received(QStringLiteral("What is in my projects?")); }))
            << "the request never reached the service";
        EXPECT_EQ(app.session().currentTask().has_value(), true);

        agent.sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"call-1","tool":"list_dir",)"
                                      R"("args":{"path":"~/Projects"},"risk":"t0"})"));
        ASSERT_TRUE(processEventsUntil([&] { return received(QStringLiteral("tool.result")); }))
            << "the call was never answered";
        const auto result = std::find_if(agent.latest().received.begin(), agent.latest().received.end(),
            [](const QString& frame) { return frame.contains(u"tool.result"); });
        EXPECT_TRUE(result->contains(u"call-1"));
        EXPECT_TRUE(result->contains(u"plan.txt")) << result->toStdString();
        EXPECT_TRUE(result->contains(u"\"ok\":true")) << result->toStdString();

        // Signed out, the tray's "Sign in" opens the sign-in sheet, and
        // Escape puts it away.
        tokens.clear();
        app.model().accountChanged();
        MenuBarMenu& menu = app.shell().menuBar()->menu();
        if (menu.header()) {
            ASSERT_TRUE(processEventsUntil([&] { return menu.header()->offersSignIn(); }));
            menu.header()->signInButton().click();
        } else {
            menu.signInItem()->trigger();
        }
        const auto shownSheet = [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* sheet = qobject_cast<SignInSheet*>(window); sheet && sheet->isVisible()) {
                    return sheet;
                }
            }
            return static_cast<SignInSheet*>(nullptr);
        };
        ASSERT_TRUE(processEventsUntil([&] { return shownSheet() != nullptr; })) << "no sign-in sheet";
        EXPECT_TRUE(app.model().showsSignIn());
        EXPECT_TRUE(processEventsUntil([&] { return shownSheet()->windowHandle()->isExposed(); }));
        processEventsUntil([] { return false; }, 300); // drawn
        keepScreenshot(QStringLiteral("nemi-sign-in"));
        QTest::keyClick(shownSheet(), Qt::Key_Escape);
        EXPECT_TRUE(processEventsUntil([&] { return shownSheet() == nullptr; }));
        EXPECT_FALSE(app.model().showsSignIn());
    }

    // The program itself.
    QProcess nemi;
    nemi.setProgram(QStringLiteral(NEMI_PROGRAM));
    nemi.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    nemi.start();
    ASSERT_TRUE(nemi.waitForStarted());
    const QString entry = QDir(path("data")).filePath(QStringLiteral("applications/nemi.desktop"));
    EXPECT_TRUE(processEventsUntil([&] { return tray->icons() > 0 && QFile::exists(entry); }, 20000))
        << "no tray icon; Nemi said: " << nemi.readAllStandardError().toStdString();
    // xdg-mime, asked twice, is a shell script that runs many programs each
    // time: on a loaded machine that took more than 10 s.
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return QFile::exists(QDir(path("config")).filePath(QStringLiteral("mimeapps.list")));
        },
        30000))
        << "xdg-mime did not make Nemi the handler";
    processEventsUntil([] { return false; }, 1500); // the cat lands
    keepScreenshot(QStringLiteral("nemi-started"));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    // The browser hands over a finished cat: a second Nemi starts, passes the
    // link on and ends well; the first opens the Cats tab.
    QProcess open;
    open.start(QStringLiteral("xdg-open"), {QStringLiteral("nemi://cat/abc")});
    ASSERT_TRUE(open.waitForFinished(30000));
    EXPECT_EQ(open.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
    QSettings settings(QDir(path("config")).filePath(QStringLiteral("Nemi/Nemi.conf")), QSettings::IniFormat);
    EXPECT_TRUE(processEventsUntil([&] {
        settings.sync();
        return settings.value(QStringLiteral("nemi.homeTab")).toString() == QLatin1String("Cats");
    }, 10000));
    EXPECT_EQ(nemi.state(), QProcess::Running);

    nemi.terminate();
    nemi.waitForFinished();
    // The clip reader never talks on the terminal.
    const QString said = QString::fromUtf8(nemi.readAllStandardError());
    for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.startsWith(QLatin1Char('['))) << line.toStdString();
    }
}

} // namespace
} // namespace nemi
