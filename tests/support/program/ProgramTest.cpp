#include "support/program/ProgramTest.h"

#include "ui/home/HomeWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace nemi::test {

ProgramTest::~ProgramTest()
{
    if (const auto token = tokenStore.token()) {
        logRedaction.keepOut(*token);
    }
    for (const QString& leak : logRedaction.leaks()) {
        ADD_FAILURE() << "The program's log holds what it must not: " << leak.toStdString();
    }
}

void ProgramTest::SetUp()
{
    if (QCoreApplication::instance()) {
        GTEST_SKIP() << "Needs a process of its own: the application must start in the test's home.";
    }
    // xdg-open then asks no desktop of its own: the links go by xdg-mime.
    ASSERT_TRUE(home.enter());
    qputenv("NO_AT_BRIDGE", "1");
    // GLib's settings would reach dconf over a bus connection of GLib's own,
    // which ends the process with SIGTERM when the private bus goes at the
    // end of the test.
    qputenv("GSETTINGS_BACKEND", "memory");
    // Lives as long as the application it serves, which is the process's.
    static auto bus = PrivateSessionBus::start(busServices(), QString());
    ASSERT_TRUE(bus.has_value()) << bus.error().message.toStdString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", (*bus)->address().toUtf8());
    X11Test::SetUp();
}

void ProgramTest::useService(const QUrl& base)
{
    qputenv("NEMI_API", base.toString().toUtf8());
}

void ProgramTest::serveAgent(StandInService& service, StandInAgentSocket& agent)
{
    agent.setAnswersPings(true);
    agent.serveOn(service);
}

std::unique_ptr<LiveApp> ProgramTest::launchApp(
    Start start, LiveApp::Surroundings more, const std::optional<QString>& link)
{
    if (start == Start::returning) {
        QSettings().setValue(AppModel::kOnboardingCompletedKey, true);
    }
    if (const auto token = tokenStore.token()) {
        logRedaction.keepOut(*token);
    }
    logRedaction.watchKeys();
    if (!tokensInKeyring) {
        more.tokens = &tokenStore;
    }
    more.displayName = session().displayName().toLatin1();
    more.decoderModule = QStringLiteral(NEMI_DECODER_MODULE);
    auto app = std::make_unique<LiveApp>(std::move(more));
    app->launch(link);
    return app;
}

bool ProgramTest::signIn(LiveApp& app, const QString& email)
{
    std::optional<bool> signedIn;
    app.model().logIn(email, QStringLiteral("any password"),
        [&](const Result<void, NemiAPI::Failure>& result) { signedIn = result.has_value(); });
    return processEventsUntil([&] { return signedIn == true && app.agentClient().isConnected(); });
}

void ProgramTest::keepScreenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

void ProgramTest::keepInBothSchemes(LiveApp& app, const QString& name)
{
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
        processEventsUntil([] { return false; }, 500); // drawn, every motion over
        keepScreenshot(name + (scheme == AppearanceChoice::light ? QStringLiteral("-light") : QStringLiteral("-dark")));
    }
    app.model().setAppearance(AppearanceChoice::light);
}

HomeWindow* ProgramTest::exposedHomeWindow(LiveApp& app)
{
    const bool exposed = processEventsUntil([&] {
        return app.home().window() && app.home().window()->windowHandle() && app.home().window()->windowHandle()->isExposed();
    });
    return exposed ? app.home().window() : nullptr;
}

HomeWindow* ProgramTest::shownHomeWindow(LiveApp& app, std::optional<HomeTab> tab)
{
    app.home().show(tab, std::nullopt);
    return exposedHomeWindow(app);
}

void OpenboxProgramTest::SetUp()
{
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    auto started = WindowManager::start(display(), {"openbox", "--sm-disable"});
    ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
    manager_ = std::move(*started);
}

} // namespace nemi::test
