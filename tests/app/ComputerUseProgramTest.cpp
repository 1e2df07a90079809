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
#include "support/platform/FakeXTestWatch.h"
#include "support/platform/PrivateSessionBus.h"
#include "support/program/ProgramTest.h"
#include "support/program/TestBounds.h"
#include "support/service/StandInService.h"
#include "system/SystemAXProbe.h"
#include "tools/ActionLog.h"
#include "ui/approval/ApprovalCardView.h"
#include "ui/approval/ApprovalPanel.h"
#include "ui/chat/ChatBarController.h"
#include "ui/chat/ChatBarPanel.h"
#include "ui/chat/ChatBarSurface.h"
#include "ui/chat/ChatBarView.h"
#include "ui/computer/AgentHUDView.h"
#include "ui/computer/ComputerCardView.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiPillField.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace nemi {
namespace {

// Where the middles of the page's "Play video" and "Delete video" buttons
// are, from the page window's own top-left corner.
constexpr QPoint playInPage{100, 40};
constexpr QPoint deleteInPage{310, 115};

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

        app = launchConnected(QStringLiteral("tok-computer"), Start::returning, surroundings());
        ASSERT_TRUE(app);
        ASSERT_NO_FATAL_FAILURE(waitForThePageInFront());
    }

    void TearDown() override
    {
        app.reset();
        page.reset();
        windowManager.reset();
    }

    // What the program is launched with besides its home, bus and service.
    virtual LiveApp::Surroundings surroundings() const
    {
        return {.accessibilityReader = QStringLiteral(NEMI_AX_READER), .textReader = QStringLiteral(NEMI_TEXT_READER)};
    }

    // The page in its own process, on the server and the bus, with Qt's
    // accessibility bridge on.
    void showPage()
    {
        auto started = test::ChildProcess::startReporting(
            {NEMI_AX_FIXTURE, "{fd}", logs.filePath(QStringLiteral("page.log")).toStdString()},
            test::environmentOnDisplay(
                session().displayName(), {{QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")}}));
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
        inspection = X11DesktopInspection::open(session().displayName().toLocal8Bit(), nullptr);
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
        std::optional<ElementProbe> button;
        processEventsUntil(
            [&] {
                button = read();
                return button && button->label == u"Play video";
            },
            20000);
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

    // A point of the page on the screen, given from the page window's own
    // top-left corner, wherever the window manager placed the page.
    std::optional<QPoint> onPage(QPoint inPage) const
    {
        const std::optional<Window> window = pageWindow();
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!window
            || !XTranslateCoordinates(
                display(), *window, DefaultRootWindow(display()), inPage.x(), inPage.y(), &x, &y, &child)) {
            return std::nullopt;
        }
        return QPoint(x, y);
    }
    // The middle of the page's "Play video" on the screen.
    std::optional<QPoint> playButton() const { return onPage(playInPage); }

    // The lines the page logged so far.
    QStringList pageLog() const
    {
        QFile file(logs.filePath(QStringLiteral("page.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }

    // How many times the page's "Play video" was pressed so far.
    int presses() const { return static_cast<int>(pageLog().count(QStringLiteral("pressed Play video"))); }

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
            test::bounds::computerStepAnswered);
        if (!answered) {
            return std::nullopt;
        }
        std::printf("[ computer use ] %s answered in %lld ms (pressed after %lld ms)\n", qPrintable(id), since(),
            pressedAfter.value_or(-1));
        return resultsOf(id).front();
    }

    // The rows the program's action log holds on disk, in the order they
    // were written, that the filter takes.
    static std::vector<ActionLogEntry> loggedRows(const std::function<bool(const ActionLogEntry&)>& which)
    {
        std::vector<ActionLogEntry> rows;
        QFile file(QDir(*ActionLog::standardDirectory()).filePath(QStringLiteral("action-log.jsonl")));
        if (!file.open(QIODevice::ReadOnly)) {
            return rows;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (auto row = ActionLogEntry::fromJsonLine(line); row && which(*row)) {
                rows.push_back(*row);
            }
        }
        return rows;
    }
    // The rows of one phase: the tool host's before a call runs, computer
    // use's judgement's.
    static std::vector<ActionLogEntry> rowsOf(ActionLogEntry::Phase phase)
    {
        return loggedRows([phase](const ActionLogEntry& row) { return row.phase == phase; });
    }
    static std::vector<ActionLogEntry> guardedRows() { return rowsOf(ActionLogEntry::Phase::guarded); }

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

    // The task's first two steps, then the person moves the pointer 50 px
    // from an X client of their own and the service asks for "click-2" on
    // "Play video", which then waits for them.
    void clickAfterThePersonMovedThePointer()
    {
        ASSERT_NO_FATAL_FAILURE(screenshotThenClickPlay());
        Display* person = XOpenDisplay(session().displayName().toLatin1().constData());
        ASSERT_NE(person, nullptr);
        const QPoint play = *playButton();
        XTestFakeMotionEvent(person, -1, play.x() + 50, play.y(), CurrentTime);
        XSync(person, False);
        XCloseDisplay(person);

        ask(QStringLiteral("click-2"), clickOnPlay());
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
        // The wait is the check: another press would come within it.
        processEventsUntil([&] { return presses() > 1; }, 500);
        EXPECT_EQ(presses(), 1) << "one press for one click";
    }

    // Moves the pointer onto the widget's middle, then clicks there through
    // XTest.
    void clickThrough(const QWidget& widget)
    {
        const QPoint at = widget.mapToGlobal(widget.rect().center());
        EXPECT_TRUE(movePointerOver(at)) << "the widget never had the pointer";
        test::X11Probe::click(display(), at);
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
    // The desktop as another program reads it.
    std::shared_ptr<DesktopInspection> inspection;
    std::unique_ptr<test::WindowManager> windowManager;
    std::unique_ptr<test::ChildProcess> page;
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
    // The wait is the check: a press would come within it.
    processEventsUntil([&] { return presses() > 2; }, 500);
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
    ASSERT_NO_FATAL_FAILURE(clickAfterThePersonMovedThePointer());
    const auto resume = []() -> NemiPillButton* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* hud = window->findChild<AgentHUDView*>();
            if (hud && window->isVisible() && hud->resumeButton().isVisible()) {
                return &hud->resumeButton();
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return resume() != nullptr; }, test::bounds::computerStepAnswered))
        << "no Resume on the HUD";
    EXPECT_TRUE(processEventsUntil([&] { return pausesOf(QStringLiteral("click-2")) == 1; }))
        << "the service never heard of the pause";
    // Clicked in the program: a click through XTest is not a person's.
    resume()->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return !resultsOf(QStringLiteral("click-2")).empty(); }, test::bounds::computerStepAnswered))
        << "the paused click was never answered";
    const ToolResult resumed = resultsOf(QStringLiteral("click-2")).front();
    EXPECT_EQ(resumed.code, ToolOutcome::screenChanged) << resumed.output.toStdString();
    EXPECT_EQ(pictureOf(resumed).size(), QSize(1280, 720));
    // The wait is the check: a press would come within it.
    processEventsUntil([&] { return presses() > 1; }, 500);
    EXPECT_EQ(presses(), 1) << "the step that found the person's hand was not run";
    EXPECT_EQ(pausesOf(QStringLiteral("click-2")), 1);
    for (const char* id : {"shot-1", "click-1", "click-2"}) {
        EXPECT_EQ(resultsOf(QString::fromLatin1(id)).size(), 1u) << id << ": one result a call";
    }
}

// The program ends while a step waits on the executor for the person's
// Resume: the step is let go at once and the executor ends before the HUD,
// the card and the input that step borrows go (the sanitizer reports a step
// that wakes on freed parts). Left waiting, the step held the program's end
// for the pause's whole time-out (two minutes), which the deadline here
// tells apart from an end that waits for nothing.
TEST_F(ComputerUseProgramTest, EndingTheProgramWhileAStepWaitsForResumeLetsTheStepGoFirst)
{
    ASSERT_NO_FATAL_FAILURE(clickAfterThePersonMovedThePointer());
    ASSERT_TRUE(processEventsUntil(
        [&] { return pausesOf(QStringLiteral("click-2")) == 1; }, test::bounds::computerStepAnswered))
        << "the step never paused for the person";
    const auto ending = std::chrono::steady_clock::now();
    app.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(60))
        << "the program's end waited for the pause to time out";
    EXPECT_EQ(presses(), 1) << "the paused step pressed as the program ended";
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
    ASSERT_TRUE(processEventsUntil(
        [&] { return shownApprovalPanel() && !shownApprovalPanel()->isMoving(); }, test::bounds::cardShown))
        << "no card on the screen";
    clickThrough(shownApprovalPanel()->card().denyButton());

    ASSERT_TRUE(processEventsUntil(
        [&] { return !resultsOf(QStringLiteral("click-1")).empty(); }, test::bounds::computerStepAnswered))
        << "the click was never answered";
    const ToolResult denied = resultsOf(QStringLiteral("click-1")).front();
    EXPECT_FALSE(denied.ok);
    EXPECT_EQ(denied.code, ToolOutcome::denied);
    EXPECT_EQ(denied.output, QStringLiteral("You did not let Nemi use your computer for this, so it did not."));
    // The wait is the check: a press would come within it.
    processEventsUntil([&] { return presses() > 0; }, 500);
    EXPECT_EQ(presses(), 0);
    EXPECT_EQ(resultsOf(QStringLiteral("click-1")).size(), 1u);
    EXPECT_TRUE(processEventsUntil([&] { return shownApprovalPanel() == nullptr; })) << "the card stayed after its answer";
}

// A task as a person starts it: the chat bar opened with its hot key, the
// request typed into its field through the keyboard. The bar holds the
// keyboard meanwhile, and openbox then makes no window active. Here XTest's
// clicks are a person's (the tests' own watch of XTest), so a card can be
// approved as a person approves it.
class ComputerUseFromTheChatBarTest : public ComputerUseProgramTest {
protected:
    LiveApp::Surroundings surroundings() const override
    {
        LiveApp::Surroundings given = ComputerUseProgramTest::surroundings();
        given.xtestWatch = [] { return std::make_unique<test::FakeXTestWatch>(); };
        return given;
    }

    // Opens the bar with its hot key, unless it is open already (the hot key
    // would close it), and types the request and Return into its field; the
    // task the service then runs is the bar's.
    void askInTheChatBar(const QString& request)
    {
        app->model().setComputerControl(true);
        ChatBarController& bar = app->chatBar();
        if (!bar.isOpen()) {
            test::X11Probe::chord(display(), {XK_Control_L, XK_Alt_L, XK_space});
        }
        ASSERT_TRUE(processEventsUntil([&] {
            return bar.phase() == ChatBarPhase::visible && bar.panel()->isActiveWindow()
                && bar.view()->surface().field().editor()->hasFocus();
        })) << "the bar does not have the keyboard";
        test::X11Probe::type(display(), request + u'\n');
        ASSERT_TRUE(processEventsUntil([&] {
            task = agent->startedTask(request).value_or(QString());
            return !task.isEmpty();
        })) << "no task.start with the request";
        EXPECT_EQ(inspection->frontmostPID(), getpid()) << "the desktop names the bar's program in front";
    }

    // A left click at a point of the page, in the pixels of the task's
    // screenshot (two thirds of the screen's points).
    QString clickOnPage(QPoint inPage) const
    {
        const QPoint at = *onPage(inPage);
        return QStringLiteral(R"({"action":"left_click","coordinate":[%1,%2]})").arg(at.x() * 2 / 3).arg(at.y() * 2 / 3);
    }

    // The id the desktop knows the page's app by.
    std::optional<QString> pageApp() const { return inspection->appID(static_cast<std::int32_t>(page->pid())); }

    // The tool host's row of the call, written before it ran.
    static std::optional<ActionLogEntry> rowBefore(const QString& id)
    {
        for (const ActionLogEntry& row : rowsOf(ActionLogEntry::Phase::before)) {
            if (row.call == id) {
                return row;
            }
        }
        return std::nullopt;
    }

    QWidget& chatField() { return *app->chatBar().view()->surface().field().editor(); }

    // Computer use's card, once it stands still on the screen.
    static ComputerCardView* shownCard()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<ApprovalPanel*>(window);
            auto* card = panel ? panel->findChild<ComputerCardView*>() : nullptr;
            if (card && panel->isVisible() && !panel->isMoving()) {
                return card;
            }
        }
        return nullptr;
    }
};

// Keys, text and a click of a task typed into the chat bar go to the page
// the person was using: each answers ok, the page shows them, and the log
// names the page's app, not Nemi.
TEST_F(ComputerUseFromTheChatBarTest, KeysTextAndAClickOfATaskTypedIntoTheChatBarReachThePageInFront)
{
    ASSERT_NO_FATAL_FAILURE(askInTheChatBar(QStringLiteral("search for cats and play the video")));
    const struct {
        const char* id;
        QString args;
    } steps[] = {
        {"shot-1", QStringLiteral(R"({"action":"screenshot"})")},
        // From the password field, which has the page's keyboard, to the search field.
        {"key-1", QStringLiteral(R"({"action":"key","text":"Tab"})")},
        {"type-1", QStringLiteral(R"({"action":"type","text":"cats"})")},
        {"click-1", clickOnPage(playInPage)},
    };
    for (const auto& step : steps) {
        const QString id = QString::fromLatin1(step.id);
        const std::optional<ToolResult> result = call(id, step.args);
        ASSERT_TRUE(result) << step.id << " was never answered";
        EXPECT_EQ(result->code, ToolOutcome::ok) << step.id << ": " << result->output.toStdString();
        EXPECT_EQ(pictureOf(*result).size(), QSize(1280, 720)) << step.id;
    }
    EXPECT_TRUE(processEventsUntil([&] { return pageLog().contains(QStringLiteral("search: cats")); }))
        << "the page's search field shows: " << pageLog().join(u", ").toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return presses() == 1; })) << "the page was not pressed once";

    const std::optional<QString> ours = inspection->appID(static_cast<std::int32_t>(getpid()));
    ASSERT_TRUE(pageApp());
    for (const auto& step : steps) {
        const std::optional<ActionLogEntry> row = rowBefore(QString::fromLatin1(step.id));
        ASSERT_TRUE(row) << step.id << " left no row";
        EXPECT_EQ(row->app, pageApp()) << step.id;
        EXPECT_NE(row->app, ours) << step.id;
    }
    for (const ActionLogEntry& row : guardedRows()) {
        EXPECT_TRUE(row.decision == u"auto") << "only the task's lease was asked for, on its own: "
                                              << row.decision.toStdString() << " " << row.guardReason->toStdString();
    }
}

// A step that needs the person's yes shows its card; their click approves
// it, the step is pressed with the app in front unchanged, and afterwards a
// click in the chat bar's field and typing land in the bar.
TEST_F(ComputerUseFromTheChatBarTest, APersonsClickApprovesTheCardTheStepIsPressedAndTheBarTakesTheirTypingAfter)
{
    ASSERT_NO_FATAL_FAILURE(askInTheChatBar(QStringLiteral("delete the video")));
    const std::optional<ToolResult> shot = call(QStringLiteral("shot-1"), QStringLiteral(R"({"action":"screenshot"})"));
    ASSERT_TRUE(shot && shot->ok) << (shot ? shot->output.toStdString() : "the screenshot was never answered");

    ask(QStringLiteral("click-1"), clickOnPage(deleteInPage));
    ASSERT_TRUE(processEventsUntil([&] { return shownCard() != nullptr; }, test::bounds::computerStepAnswered))
        << "no card on the screen";
    keepScreenshot(QStringLiteral("computer-card"));
    // The person reads the card first: until then Approve takes nothing.
    ASSERT_TRUE(processEventsUntil(
        [&] { return shownCard() && !static_cast<ApprovalPanel*>(shownCard()->window())->holdsApproval(); }));
    clickThrough(shownCard()->approveButton());

    ASSERT_TRUE(processEventsUntil(
        [&] { return !resultsOf(QStringLiteral("click-1")).empty(); }, test::bounds::computerStepAnswered))
        << "the approved click was never answered";
    const ToolResult pressed = resultsOf(QStringLiteral("click-1")).front();
    EXPECT_EQ(pressed.code, ToolOutcome::ok) << pressed.output.toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return pageLog().count(QStringLiteral("pressed Delete video")) == 1; }))
        << "the page logged: " << pageLog().join(u", ").toStdString();
    EXPECT_TRUE(std::ranges::any_of(guardedRows(), [](const ActionLogEntry& row) {
        return row.call == u"click-1" && row.decision == u"approve";
    })) << "the person's yes is logged";
    EXPECT_EQ(shownCard(), nullptr);

    // The page took the keyboard with the press; the person goes on in the bar.
    QWidget& field = chatField();
    test::X11Probe::click(display(), field.mapToGlobal(field.rect().center()));
    ASSERT_TRUE(processEventsUntil([&] { return app->chatBar().panel()->isActiveWindow(); }))
        << "the click in the field did not give the bar the keyboard";
    test::X11Probe::type(display(), QStringLiteral("thanks"));
    EXPECT_TRUE(processEventsUntil([&] { return app->chatBar().view()->surface().field().text() == u"thanks"; }))
        << "the bar's field holds: " << app->chatBar().view()->surface().field().text().toStdString();
    keepScreenshot(QStringLiteral("chat-bar-after-card"));
}

// The page is in front and the service clicks into xedit beside it: the
// card names xedit, the person approves it, and every row of the step in
// the action log, the tool host's before-row among them, names xedit, the
// app the click reached, not the page in front.
TEST_F(ComputerUseFromTheChatBarTest, EveryLoggedRowOfAClickIntoAnotherAppNamesTheAppItReached)
{
    auto started = test::ChildProcess::start(
        {"xedit", "-display", session().displayName().toStdString(), "-geometry", "400x300+1300+600"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const std::unique_ptr<test::ChildProcess> xedit = std::move(*started);
    const auto xeditPID = static_cast<std::int32_t>(xedit->pid());
    std::optional<GlobalRect> editor;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            for (const WindowDescription& window : inspection->windows()) {
                if (window.pid == xeditPID && window.layer == 0 && window.bounds) {
                    editor = window.bounds;
                }
            }
            return editor.has_value();
        },
        20000))
        << "xedit's window never came";
    // The window manager gave xedit the keyboard as it came: the page has it back.
    inspection->activate(static_cast<std::int32_t>(page->pid()));
    ASSERT_TRUE(processEventsUntil([&] { return pageIsActive(); })) << "the page is not in front";

    ASSERT_NO_FATAL_FAILURE(askInTheChatBar(QStringLiteral("note the video's name in the editor")));
    const std::optional<ToolResult> shot = call(QStringLiteral("shot-1"), QStringLiteral(R"({"action":"screenshot"})"));
    ASSERT_TRUE(shot && shot->ok) << (shot ? shot->output.toStdString() : "the screenshot was never answered");
    ask(QStringLiteral("click-1"),
        QStringLiteral(R"({"action":"left_click","coordinate":[%1,%2]})")
            .arg(std::lround(editor->midX() * 2 / 3))
            .arg(std::lround(editor->midY() * 2 / 3)));
    // Each card the step asks on, approved by the person once it can be.
    QStringList titles;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            ComputerCardView* card = shownCard();
            if (card && !static_cast<ApprovalPanel*>(card->window())->holdsApproval()) {
                titles.append(card->card().title);
                clickThrough(card->approveButton());
                processEventsUntil([&] { return shownCard() != card; }, 2000);
            }
            return !resultsOf(QStringLiteral("click-1")).empty();
        },
        test::bounds::computerStepAnswered))
        << "the click was never answered";
    EXPECT_EQ(resultsOf(QStringLiteral("click-1")).front().code, ToolOutcome::ok);
    ASSERT_FALSE(titles.isEmpty()) << "another app than the lease's asks";
    EXPECT_TRUE(titles.front().contains(u"Xedit")) << titles.join(u", ").toStdString();

    const auto ofTheClick = [](const ActionLogEntry& row) { return row.call == u"click-1"; };
    ASSERT_TRUE(processEventsUntil([&] {
        const std::vector<ActionLogEntry> rows = loggedRows(ofTheClick);
        return !rows.empty() && rows.back().phase == ActionLogPhase::after;
    })) << "the click's rows were not all written";
    const std::vector<ActionLogEntry> rows = loggedRows(ofTheClick);
    EXPECT_EQ(rows.front().phase, ActionLogPhase::before);
    ASSERT_TRUE(pageApp());
    for (const ActionLogEntry& row : rows) {
        EXPECT_EQ(row.app, QStringLiteral("xedit"))
            << rawValue(row.phase).toStdString() << ", not " << pageApp()->toStdString();
    }
}

// A task typed into the chat bar gives the page the keyboard for its keys;
// however the task ends, done by the service or stopped with the kill chord,
// the bar has the keyboard back: the person's next words land in its field,
// not in the page.
TEST_F(ComputerUseFromTheChatBarTest, WhenATaskEndsDoneOrStoppedTheBarTakesThePersonsNextWords)
{
    const struct {
        const char* ending;
        const char* request;
        std::vector<std::pair<const char*, QString>> steps;
        std::function<void()> end;
    } endings[] = {
        {"done", "search for cats",
            {{"shot-1", QStringLiteral(R"({"action":"screenshot"})")},
                // From the password field, which has the page's keyboard, to the search field.
                {"key-1", QStringLiteral(R"({"action":"key","text":"Tab"})")},
                {"type-1", QStringLiteral(R"({"action":"type","text":"cats"})")}},
            [&] {
                agent->sendText(QStringLiteral(R"({"v":1,"type":"task.done","task":"%1","summary":"Searched."})")
                                    .arg(task));
            }},
        {"stopped with the kill chord", "and dogs",
            {{"shot-2", QStringLiteral(R"({"action":"screenshot"})")},
                {"type-2", QStringLiteral(R"({"action":"type","text":"dogs"})")}},
            [&] { test::X11Probe::chord(display(), {XK_Control_L, XK_Alt_L, XK_Super_L, XK_period}); }},
    };
    for (const auto& each : endings) {
        SCOPED_TRACE(each.ending);
        ASSERT_NO_FATAL_FAILURE(askInTheChatBar(QString::fromLatin1(each.request)));
        for (const auto& [id, args] : each.steps) {
            const std::optional<ToolResult> result = call(QString::fromLatin1(id), args);
            ASSERT_TRUE(result) << id << " was never answered";
            ASSERT_EQ(result->code, ToolOutcome::ok) << id << ": " << result->output.toStdString();
        }
        ASSERT_TRUE(processEventsUntil([&] { return inspection->frontmostPID() == static_cast<std::int32_t>(page->pid()); }))
            << "the keys went to the page, which has the keyboard";

        each.end();
        ASSERT_TRUE(processEventsUntil([&] { return !app->session().currentTask(); })) << "the task never ended";
        EXPECT_TRUE(processEventsUntil([&] { return app->chatBar().panel()->isActiveWindow(); }))
            << "the bar did not get the keyboard back";
        test::X11Probe::type(display(), QStringLiteral("lowrisk"));
        EXPECT_TRUE(processEventsUntil([&] { return app->chatBar().view()->surface().field().text() == u"lowrisk"; }))
            << "the bar's field holds: " << app->chatBar().view()->surface().field().text().toStdString();
        EXPECT_FALSE(pageLog().join(u' ').contains(u"lowrisk")) << pageLog().join(u", ").toStdString();
        app->chatBar().view()->surface().field().setText(QString());
    }
    EXPECT_TRUE(pageLog().contains(QStringLiteral("search: catsdogs"))) << pageLog().join(u", ").toStdString();
}

} // namespace
} // namespace nemi
