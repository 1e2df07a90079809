#include "support/program/ProgramTest.h"

#include "app/DevicePolicy.h"
#include "overlay/OverlayWindow.h"
#include "platform/linux/QtSettingsStore.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/account/SignInSheet.h"
#include "ui/account/SignInSheetHost.h"
#include "ui/design/NemiPillField.h"
#include "ui/home/HomeView.h"
#include "ui/home/HomeWindowController.h"

#include "support/design/StillPicture.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace nemi::test {

ProgramTest::ProgramTest()
{
    logRedaction.keepOut(password());
}

ProgramTest::~ProgramTest()
{
    if (const auto token = tokenStore.token()) {
        logRedaction.keepOut(*token);
    }
    for (const QString& leak : logRedaction.leaks()) {
        ADD_FAILURE() << "The program's log holds what it must not: " << leak.toStdString();
    }
    expectNothingPaintedAmiss();
}

void ProgramTest::expectNothingPaintedAmiss()
{
    for (const QString& warning : logRedaction.takePaintingWarnings()) {
        ADD_FAILURE() << "Qt's painting warned: " << warning.toStdString();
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
    ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
    service = std::make_unique<StandInService>();
    agent = std::make_unique<StandInAgentSocket>();
    agent->setAnswersPings(true);
    agent->serveOn(*service);
    useService(service->baseURL());
}

void ProgramTest::useService(const QUrl& base)
{
    qputenv("NEMI_API", base.toString().toUtf8());
}

void ProgramTest::startScriptedService(const QString& script, quint16 port)
{
    Result<standin::ChatScript> parsed = standin::ChatScript::parse(script);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message.toStdString();
    ASSERT_TRUE(scriptedFolder_.isValid());
    // An empty folder: no cat is made here.
    scriptedService = std::make_unique<standin::ScriptedService>(std::move(*parsed), scriptedFolder_.path(),
        QDir(scriptedFolder_.path()).filePath(QStringLiteral("standin.accounts.json")));
    ASSERT_TRUE(scriptedService->listenOnLoopback(port)) << "port " << port;
    said.clear();
    scriptedService->onLog = [this](const QString& line) { said.push_back(line); };
    useService(scriptedService->baseURL());
}

std::unique_ptr<LiveApp> ProgramTest::launchApp(
    Start start, LiveApp::Surroundings more, const std::optional<QString>& link)
{
    if (start == Start::returning) {
        QtSettingsStore(DevicePolicy().settingsFile()).setValue(AppModel::kOnboardingCompletedKey, true);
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

std::unique_ptr<LiveApp> ProgramTest::launchConnected(const QString& token, Start start, LiveApp::Surroundings more)
{
    tokenStore.saveToken(token);
    std::unique_ptr<LiveApp> app = launchApp(start, std::move(more));
    if (!processEventsUntil([&] {
            return !agent->connections().empty() && app->agentClient().isConnected() && app->model().signedIn();
        })) {
        ADD_FAILURE() << "The program did not connect: its agent link never opened.";
        return nullptr;
    }
    return app;
}

bool ProgramTest::signIn(LiveApp& app, const QString& email)
{
    std::optional<bool> signedIn;
    app.model().logIn(
        email, password(), [&](const Result<void, NemiAPI::Failure>& result) { signedIn = result.has_value(); });
    return processEventsUntil([&] { return signedIn == true && app.agentClient().isConnected(); });
}

ChatBarSurface& ProgramTest::askInTheChatBar(LiveApp& app, const QString& words)
{
    ChatBarController& bar = app.chatBar();
    bar.show(std::nullopt);
    EXPECT_TRUE(processEventsUntil([&] { return bar.phase() == ChatBarPhase::visible; }));
    ChatBarSurface& surface = bar.view()->surface();
    QWidget* field = surface.field().editor();
    EXPECT_TRUE(processEventsUntil([&] { return field->hasFocus(); })) << "the field has the keyboard";
    QTest::keyClicks(field, words);
    QTest::keyClick(field, Qt::Key_Return);
    return surface;
}

void ProgramTest::serveMochi(const std::vector<std::pair<QString, QByteArray>>& files)
{
    serveCat(QStringLiteral("mochi"), QStringLiteral("Mochi"), files);
}

void ProgramTest::serveCat(const QString& id, const QString& name, const std::vector<std::pair<QString, QByteArray>>& files)
{
    QJsonArray listed;
    int served = 0;
    for (const auto& [path, bytes] : files) {
        // Numbered, not named by path: two entries may name one file.
        const QString at = QStringLiteral("/packs/%1/%2").arg(id).arg(++served);
        service->script(QStringLiteral("GET"), at, {200, bytes, "application/octet-stream"});
        listed.append(QJsonObject{{QStringLiteral("path"), path},
            {QStringLiteral("url"), service->baseURL().resolved(QUrl(at)).toString()}});
    }
    const QJsonObject record{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05Z")}, {QStringLiteral("files"), listed}};
    service->script(QStringLiteral("GET"), QStringLiteral("/v1/cats/") + id,
        {200, QJsonDocument(record).toJson(QJsonDocument::Compact)});
    tokenStore.saveToken(QStringLiteral("tok"));
}

void ProgramTest::keepScreenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    // The program's windows as they draw themselves, each where it stands.
    processEventsUntilStill([] {
        QImage windows(QGuiApplication::primaryScreen()->geometry().size(), QImage::Format_ARGB32_Premultiplied);
        windows.fill(Qt::transparent);
        QPainter painter(&windows);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !dynamic_cast<const OverlayWindow*>(window)) {
                painter.drawPixmap(window->geometry().topLeft(), window->grab());
            }
        }
        return windows;
    });
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void ProgramTest::keepInBothSchemes(LiveApp& app, const QString& name)
{
    for (const AppearanceChoice scheme : {AppearanceChoice::light, AppearanceChoice::dark}) {
        app.model().setAppearance(scheme);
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

SignInSheet* ProgramTest::shownSignInSheet(LiveApp& app, HomeWindow& window)
{
    app.home().showSignIn();
    SignInSheet* sheet = nullptr;
    processEventsUntil([&] {
        sheet = window.findChild<HomeView*>()->signInSheet().sheet();
        return sheet && sheet->windowHandle() && sheet->windowHandle()->isExposed();
    });
    return sheet && sheet->windowHandle() && sheet->windowHandle()->isExposed() ? sheet : nullptr;
}

ApprovalPanel* ProgramTest::shownApprovalPanel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* panel = qobject_cast<ApprovalPanel*>(window); panel && panel->isVisible()) {
            return panel;
        }
    }
    return nullptr;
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
