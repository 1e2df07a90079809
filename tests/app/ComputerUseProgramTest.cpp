// Computer use through the program, as the service drives it: the program's
// own object graph on a private X server with a real window manager and the
// desktop's accessibility (AT-SPI on a private session bus), in a home of its
// own, talking to the stand-in service; another program's page, in a process
// of its own, is the app in front that the service's steps click.

#include "app/LiveApp.h"

#include "core/protocol/ClientMessage.h"
#include "core/protocol/ProtocolCodec.h"
#include "core/tools/ActionLogEntry.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/LinuxPermissionProbes.h"
#include "platform/linux/X11DesktopInspection.h"
#include "support/overlay/WindowManager.h"
#include "support/overlay/X11Probe.h"
#include "support/platform/ChildProcess.h"
#include "support/program/ProgramTest.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/service/StandInService.h"
#include "system/SystemAXProbe.h"
#include "tools/ActionLog.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/computer/AgentHUDView.h"
#include "ui/design/NemiPillButton.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <vector>

namespace nemi {
namespace {

// Where the page's "Play video" button's middle is, from the page window's
// own top-left corner.
constexpr QPoint playInPage{100, 40};

// The program with computer use, on a desktop a person could have: a window
// manager (openbox), the desktop's accessibility switched on, and the
// fixture's video page (nemi-ax-fixture, which logs each press of its "Play
// video") in front. All of the set-up is here, so that a case only says what
// the service asks and what comes of it.
class ComputerUseProgramTest : public test::ProgramTest {
protected:
    // The bus serves the AT-SPI bus on demand.
    test::PrivateSessionBus::Services busServices() const override
    {
        return test::PrivateSessionBus::Services::installed;
    }

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(logs.isValid());

        // What the bus starts from now on (the accessibility registry among
        // them, which ends without a display) sees the test's server.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage environment = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("UpdateActivationEnvironment"));
        environment << QVariant::fromValue(
            QMap<QString, QString>{{QStringLiteral("DISPLAY"), session().displayName()}});
        const QDBusReply<void> updated = QDBusConnection::sessionBus().call(environment);
        ASSERT_TRUE(updated.isValid()) << updated.error().message().toStdString();
        const QDBusReply<void> started = QDBusConnection::sessionBus().interface()->startService(
            QStringLiteral("org.a11y.Bus"));
        ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
        LinuxPermissionProbes(session().displayName().toLocal8Bit(), QDBusConnection::sessionBus())
            .requestAccessibility();

        auto manager = test::WindowManager::start(display(), {"openbox", "--sm-disable"});
        ASSERT_TRUE(manager.has_value()) << manager.error().message.toStdString();
        windowManager = std::move(*manager);
        ASSERT_NO_FATAL_FAILURE(showPage());

        service = std::make_unique<StandInService>();
        agent = std::make_unique<StandInAgentSocket>();
        serveAgent(*service, *agent);
        useService(service->baseURL());
        tokenStore.saveToken(QStringLiteral("tok-computer"));
        app = launchApp(Start::returning,
            {.accessibilityReader = QStringLiteral(NEMI_AX_READER), .textReader = QStringLiteral(NEMI_TEXT_READER)});
        ASSERT_TRUE(processEventsUntil([&] {
            return !agent->connections().empty() && app->agentClient().isConnected();
        })) << "the socket did not open";
        ASSERT_NO_FATAL_FAILURE(waitForThePageInFront());
    }

    void TearDown() override
    {
        app.reset();
        page.reset();
        windowManager.reset();
    }

    // The page in its own process, on the server and the bus, with Qt's
    // accessibility bridge on.
    void showPage()
    {
        QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
        inherited.insert(QStringLiteral("DISPLAY"), session().displayName());
        inherited.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        inherited.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        std::vector<std::string> environment;
        for (const QString& entry : inherited.toStringList()) {
            environment.push_back(entry.toStdString());
        }
        auto started = test::ChildProcess::startReporting(
            {NEMI_AX_FIXTURE, "{fd}", logs.filePath(QStringLiteral("page.log")).toStdString()}, environment);
        ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
        page = std::move(*started);
    }

    // Until the window manager has made the page the active window and its
    // button reads over AT-SPI, as computer use will read it. Asked off the
    // GUI thread: the reader also asks this process's own bridge.
    void waitForThePageInFront()
    {
        ASSERT_TRUE(processEventsUntil([&] { return playButton().has_value() && pageIsActive(); }, 20000))
            << "the page never became the window in front";
        const std::shared_ptr<DesktopInspection> inspection = X11DesktopInspection::open(
            session().displayName().toLocal8Bit(), nullptr);
        ASSERT_TRUE(inspection);
        SystemAXProbe probe(std::make_shared<AtspiAccessibility>(
            inspection, [] { return true; }, AtspiAccessibility::spawning(QStringLiteral(NEMI_AX_READER))));
        const QPoint at = *playButton();
        const auto read = [&] {
            auto found = std::async(std::launch::async, [&] {
                return probe.element(GlobalPoint{static_cast<double>(at.x()), static_cast<double>(at.y())});
            });
            processEventsUntil([&] { return found.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            return found.get();
        };
        std::optional<ElementProbe> button = read();
        for (int tries = 0; tries < 100 && !(button && button->label == u"Play video"); ++tries) {
            processEventsUntil([] { return false; }, 100);
            button = read();
        }
        ASSERT_TRUE(button && button->label == u"Play video")
            << "the page's button does not read over AT-SPI: "
            << (button ? (button->role.value_or(QString()) + u' ' + button->label.value_or(QString())).toStdString()
                       : "nothing")
            << " at " << at.x() << ", " << at.y();
    }

    // The windows a property of the root window names.
    std::vector<Window> rootWindows(const char* property) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::vector<Window> windows;
        if (XGetWindowProperty(display(), DefaultRootWindow(display()), XInternAtom(display(), property, False), 0,
                1024, False, XA_WINDOW, &type, &format, &count, &left, &data)
                == Success
            && data) {
            const auto* listed = reinterpret_cast<const Window*>(data);
            windows.assign(listed, listed + count);
            XFree(data);
        }
        return windows;
    }

    // The page's top-level window, as the window manager lists its clients.
    std::optional<Window> pageWindow() const
    {
        for (const Window client : rootWindows("_NET_CLIENT_LIST")) {
            char* name = nullptr;
            if (XFetchName(display(), client, &name) && name) {
                const bool named = QLatin1String(name) == QLatin1String("Videos");
                XFree(name);
                if (named) {
                    return client;
                }
            }
        }
        return std::nullopt;
    }

    bool pageIsActive() const
    {
        const std::optional<Window> window = pageWindow();
        return window && rootWindows("_NET_ACTIVE_WINDOW") == std::vector<Window>{*window};
    }

    // The middle of the page's "Play video" on the screen, wherever the
    // window manager placed the page.
    std::optional<QPoint> playButton() const
    {
        const std::optional<Window> window = pageWindow();
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!window
            || !XTranslateCoordinates(
                display(), *window, DefaultRootWindow(display()), playInPage.x(), playInPage.y(), &x, &y, &child)) {
            return std::nullopt;
        }
        return QPoint(x, y);
    }

    // How many times the page's "Play video" was pressed so far.
    int presses() const
    {
        QFile file(logs.filePath(QStringLiteral("page.log")));
        return file.open(QIODevice::ReadOnly)
            ? static_cast<int>(QString::fromUtf8(file.readAll()).count(QStringLiteral("pressed Play video")))
            : 0;
    }

    // The service's "computer" call of the program's task.
    void ask(const QString& id, const QString& args)
    {
        agent->sendText(QStringLiteral(R"({"v":1,"type":"tool.call","id":"%1","tool":"computer","args":%2,)"
                                       R"("risk":"t0","task":"%3"})")
                            .arg(id, args, task));
    }

    // Every "tool.result" the service heard for the call.
    std::vector<ToolResult> resultsOf(const QString& id)
    {
        std::vector<ToolResult> results;
        for (const QString& frame : agent->latest().received) {
            const auto message = ProtocolCodec::decodeClient(frame.toUtf8());
            const auto* result = message ? std::get_if<ToolResult>(&message->payload) : nullptr;
            if (result && result->id == id) {
                results.push_back(*result);
            }
        }
        return results;
    }

    // Every "tool.progress" the service heard for the call.
    std::vector<ToolProgress> progressOf(const QString& id)
    {
        std::vector<ToolProgress> notes;
        for (const QString& frame : agent->latest().received) {
            const auto message = ProtocolCodec::decodeClient(frame.toUtf8());
            const auto* progress = message ? std::get_if<ToolProgress>(&message->payload) : nullptr;
            if (progress && progress->id == id) {
                notes.push_back(*progress);
            }
        }
        return notes;
    }

    // Asks and waits for the answer: one press judged on text read under
    // the sanitizers takes many seconds.
    // Says how long it took, and when the page was first pressed meanwhile.
    std::optional<ToolResult> call(const QString& id, const QString& args)
    {
        using Clock = std::chrono::steady_clock;
        const auto since = [asked = Clock::now()] {
            return static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count());
        };
        const int pressedBefore = presses();
        std::optional<long long> pressedAfter;
        ask(id, args);
        const bool answered = processEventsUntil(
            [&] {
                if (!pressedAfter && presses() > pressedBefore) {
                    pressedAfter = since();
                }
                return !resultsOf(id).empty();
            },
            150000);
        if (!answered) {
            return std::nullopt;
        }
        std::printf("[ computer use ] %s answered in %lld ms (pressed after %lld ms)\n", qPrintable(id), since(),
            pressedAfter.value_or(-1));
        return resultsOf(id).front();
    }

    // The rows computer use's judgement left in the program's action log.
    std::vector<ActionLogEntry> guardedRows() const
    {
        std::vector<ActionLogEntry> rows;
        QFile file(QDir(*ActionLog::standardDirectory()).filePath(QStringLiteral("action-log.jsonl")));
        if (!file.open(QIODevice::ReadOnly)) {
            return rows;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (auto row = ActionLogEntry::fromJsonLine(line); row && row->phase == ActionLogEntry::Phase::guarded) {
                rows.push_back(*row);
            }
        }
        return rows;
    }

    // How many times the call was paused for the person's hand.
    std::ptrdiff_t pausesOf(const QString& id)
    {
        return std::ranges::count(progressOf(id), ToolProgress(id, ToolProgressState::pausedTakeover, 300));
    }

    // A left click on the page's "Play video" in the pixels of the task's
    // screenshot (two thirds of the screen's points).
    QString clickOnPlay() const
    {
        const QPoint play = *playButton();
        return QStringLiteral(R"({"action":"left_click","coordinate":[%1,%2]})")
            .arg(play.x() * 2 / 3)
            .arg(play.y() * 2 / 3);
    }

    // The task's first two steps with computer use switched on: its lease
    // taken without a card (an "auto" row of the screenshot), then a click on
    // "Play video", each answered with a fresh JPEG, and the page pressed once.
    void screenshotThenClickPlay()
    {
        app->model().setComputerControl(true);
        task = app->session().start(QStringLiteral("Play the video"), std::nullopt);

        const std::optional<ToolResult> shot = call(
            QStringLiteral("shot-1"), QStringLiteral(R"({"action":"screenshot"})"));
        ASSERT_TRUE(shot) << "the screenshot was never answered";
        ASSERT_TRUE(shot->ok) << shot->output.toStdString();
        EXPECT_EQ(pictureOf(*shot).size(), QSize(1280, 720)) << "a JPEG two thirds of the 1920 x 1080 screen";
        EXPECT_TRUE(std::ranges::any_of(guardedRows(), [](const ActionLogEntry& row) {
            return row.decision == u"auto" && row.call == u"shot-1";
        })) << "the lease was not granted on its own";

        const QPoint play = *playButton();
        const std::optional<ToolResult> clicked = call(QStringLiteral("click-1"), clickOnPlay());
        ASSERT_TRUE(clicked) << "the click was never answered";
        ASSERT_TRUE(clicked->ok) << clicked->output.toStdString();
        EXPECT_TRUE(clicked->output.startsWith(
            QStringLiteral("Clicked at (%1, %2). ").arg(play.x() * 2 / 3).arg(play.y() * 2 / 3)))
            << clicked->output.toStdString();
        EXPECT_EQ(pictureOf(*clicked).size(), QSize(1280, 720));
        ASSERT_TRUE(processEventsUntil([&] { return presses() >= 1; })) << "the page was not pressed";
        processEventsUntil([] { return false; }, 500);
        EXPECT_EQ(presses(), 1) << "one press for one click";
    }

    // The picture sent, kept in the folder NEMI_SCREENSHOTS names for
    // looking at.
    static QImage pictureOf(const ToolResult& result)
    {
        QImage picture = QImage::fromData(QByteArray::fromBase64(result.image.value_or(QString()).toLatin1()), "JPEG");
        const QString folder = qEnvironmentVariable("NEMI_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            picture.save(QDir(folder).filePath(QStringLiteral("computer-use-%1.png").arg(result.id)));
        }
        return picture;
    }

    QTemporaryDir logs;
    std::unique_ptr<test::WindowManager> windowManager;
    std::unique_ptr<test::ChildProcess> page;
    // Made once the application is.
    std::unique_ptr<StandInService> service;
    std::unique_ptr<StandInAgentSocket> agent;
    std::unique_ptr<LiveApp> app;
    QString task;
};

// With computer use switched on, the task's lease is taken without a card
// (an "auto" row); a click in a row presses again without a pause.
TEST_F(ComputerUseProgramTest, AScreenshotThenClicksInARowPressAnotherProgramsButtonOnceEach)
{
    ASSERT_NO_FATAL_FAILURE(screenshotThenClickPlay());

    // The program's own glide to the button is not the person's hand.
    const std::optional<ToolResult> again = call(QStringLiteral("click-2"), clickOnPlay());
    ASSERT_TRUE(again) << "the second click was never answered";
    EXPECT_TRUE(again->ok) << again->output.toStdString();
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(presses(), 2);
    for (const char* id : {"shot-1", "click-1", "click-2"}) {
        EXPECT_EQ(pausesOf(QString::fromLatin1(id)), 0) << id;
        EXPECT_EQ(resultsOf(QString::fromLatin1(id)).size(), 1u) << id << ": one result a call";
    }
}

// The person moves the pointer 50 px from an X client of their own after a
// click: the next click waits for them (one "paused_takeover" of 300 s,
// Resume on the HUD), and Resume answers with the screen as it is now,
// pressing nothing.
TEST_F(ComputerUseProgramTest, AClickAfterThePersonMovedThePointerWaitsForTheirResumeAndPressesNothing)
{
    ASSERT_NO_FATAL_FAILURE(screenshotThenClickPlay());
    Display* person = XOpenDisplay(session().displayName().toLatin1().constData());
    ASSERT_NE(person, nullptr);
    const QPoint play = *playButton();
    XTestFakeMotionEvent(person, -1, play.x() + 50, play.y(), CurrentTime);
    XSync(person, False);
    XCloseDisplay(person);

    ask(QStringLiteral("click-2"), clickOnPlay());
    const auto resume = []() -> NemiPillButton* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* hud = window->findChild<AgentHUDView*>();
            if (hud && window->isVisible() && hud->resumeButton().isVisible()) {
                return &hud->resumeButton();
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return resume() != nullptr; }, 150000)) << "no Resume on the HUD";
    EXPECT_TRUE(processEventsUntil([&] { return pausesOf(QStringLiteral("click-2")) == 1; }))
        << "the service never heard of the pause";
    // Clicked in the program: a click through XTest is not a person's.
    resume()->click();
    ASSERT_TRUE(processEventsUntil([&] { return !resultsOf(QStringLiteral("click-2")).empty(); }, 30000))
        << "the paused click was never answered";
    const ToolResult resumed = resultsOf(QStringLiteral("click-2")).front();
    EXPECT_EQ(resumed.code, ToolOutcome::screenChanged) << resumed.output.toStdString();
    EXPECT_EQ(pictureOf(resumed).size(), QSize(1280, 720));
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(presses(), 1) << "the step that found the person's hand was not run";
    EXPECT_EQ(pausesOf(QStringLiteral("click-2")), 1);
    for (const char* id : {"shot-1", "click-1", "click-2"}) {
        EXPECT_EQ(resultsOf(QString::fromLatin1(id)).size(), 1u) << id << ": one result a call";
    }
}

// With computer use switched off the task's first step asks the person on
// the consent card; said no (Deny, clicked through XTest), the click at the
// pointer over "Play video" presses nothing and is answered once.
TEST_F(ComputerUseProgramTest, WithComputerUseOffADeniedCardPressesNothing)
{
    app->model().setComputerControl(false);
    task = app->session().start(QStringLiteral("Play the video"), std::nullopt);
    test::X11Probe::movePointer(display(), *playButton());

    ask(QStringLiteral("click-1"), QStringLiteral(R"({"action":"left_click"})"));
    const auto shownCard = []() -> ApprovalPanel* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<ApprovalPanel*>(window); panel && panel->isVisible()) {
                return panel;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return shownCard() && !shownCard()->isMoving(); }, 20000))
        << "no card on the screen";
    NemiPillButton& deny = shownCard()->card().denyButton();
    const QPoint at = deny.mapToGlobal(deny.rect().center());
    test::X11Probe::movePointer(display(), at);
    processEventsUntil([] { return false; }, 100);
    test::X11Probe::click(display(), at);

    ASSERT_TRUE(processEventsUntil([&] { return !resultsOf(QStringLiteral("click-1")).empty(); }, 20000))
        << "the click was never answered";
    const ToolResult denied = resultsOf(QStringLiteral("click-1")).front();
    EXPECT_FALSE(denied.ok);
    EXPECT_EQ(denied.code, ToolOutcome::denied);
    EXPECT_EQ(denied.output, QStringLiteral("You did not let Nemi use your computer for this, so it did not."));
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(resultsOf(QStringLiteral("click-1")).size(), 1u);
    EXPECT_TRUE(processEventsUntil([&] { return shownCard() == nullptr; })) << "the card stayed after its answer";
}

} // namespace
} // namespace nemi
