// The live session on a private X server whose window manager the test
// plays: it reads the server's displays, a switch of workspace raises the
// layout's epoch, the HUD's buttons reach the session and the stop, and it
// looks at the server's screen.

#include "computer/ComputerSession.h"

#include "platform/linux/X11ComputerPlatform.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11GlobalHotKeys.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WorkspaceSwitches.h"
#include "support/computer/FakeSeams.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/DisguisedTerminal.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/LeftBehindWindow.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/ChildProcess.h"
#include "support/protocol/JsonText.h"
#include "system/DesktopScreenSource.h"
#include "system/DrawnRegions.h"
#include "tools/ActionLog.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace nemi {
namespace {

class ComputerSessionDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        windowManager = std::make_unique<test::ForeignWindows>(session().displayName().toLocal8Bit());
        ASSERT_TRUE(windowManager->isOpen());
        windowManager->setCurrentDesktop(0);
        computer = ComputerSession::live(
            {
                .platform = openX11ComputerPlatform(
                    X11SyntheticEvents::open(session().displayName().toLocal8Bit()), QStringLiteral(NEMI_TEXT_READER)),
                .inspection = X11DesktopInspection::openForQt(nullptr),
                .accessibility = seams.accessibility,
                .cards = seams.cards,
                .hud = seams.hud,
                .pointer = seams.pointer,
                .held = seams.held,
                .open = [](const QString&, const JSONObject&) { return ToolReply::ok(QString()); },
                .markNeedsRestart = [this](Permission permission) { restarts.push_back(permission); },
                .sensitiveReadsRecent = [] { return false; },
                .drawnRegions = drawnRegions,
            },
            &log, [this] { ++stops; });
        ASSERT_TRUE(computer);
    }

    // The epoch once the events that arrived meanwhile were handled.
    std::int64_t epochOnceSwitchedTo(std::uint32_t desktop, std::int64_t expected)
    {
        windowManager->setCurrentDesktop(desktop);
        processEventsUntil([&] { return computer->observer().currentLayout().epoch >= expected; }, 5000);
        return computer->observer().currentLayout().epoch;
    }

    // A step run on a thread of its own, as on the executor, while the GUI
    // thread runs and `meanwhile` plays the person (by default: every card
    // allowed, as the task's first step asks for its lease).
    ToolReply run(const char* args, const std::function<void()>& meanwhile = {},
        const std::shared_ptr<CancelToken>& cancel = std::make_shared<CancelToken>(),
        const QString& task = QStringLiteral("A"))
    {
        ToolCall call;
        call.id = QStringLiteral("step");
        call.tool = QStringLiteral("computer");
        call.task = task;
        call.args = test::object(args);
        auto answered = std::async(
            std::launch::async, [&] { return computer->process(ToolInvocation{call, {}, {}, false}, cancel); });
        EXPECT_TRUE(processEventsUntil(
            [&] {
                if (meanwhile) {
                    meanwhile();
                } else {
                    seams.cards->answer(CardAnswer::approve);
                }
                return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            // Each press is judged on text read around it, slow in this build.
            120000));
        return answered.get();
    }
    ToolReply screenshot() { return run(R"({"action":"screenshot"})"); }

    // Another program's page (400 x 300 at the screen's corner, "Play video"
    // from (20, 20) to (180, 60)) in its own process, which writes what is
    // pressed on it to its log in `logs`.
    ::testing::AssertionResult showPage()
    {
        if (!logs.isValid()) {
            return ::testing::AssertionFailure() << "no folder for the page's log";
        }
        auto started = test::ChildProcess::startReporting(
            {NEMI_AX_FIXTURE, "{fd}", logs.filePath(QStringLiteral("page.log")).toStdString()},
            test::environmentOnDisplay(session().displayName()));
        if (!started) {
            return ::testing::AssertionFailure() << started.error().message.toStdString();
        }
        page = std::move(*started);
        return ::testing::AssertionSuccess();
    }

    // How many times the page's "Play video" was pressed so far.
    int presses() const
    {
        QFile file(logs.filePath(QStringLiteral("page.log")));
        return file.open(QIODevice::ReadOnly)
            ? static_cast<int>(QString::fromUtf8(file.readAll()).count(QStringLiteral("pressed Play video")))
            : 0;
    }

    QTemporaryDir logs;
    std::unique_ptr<test::ChildProcess> page;
    // Made before the session, which writes to it, and gone after it.
    ActionLog log{logs.path(), ActionLog::standardMaxBytes, ActionLog::standardMaxEntries};
    test::FakeSeams seams;
    const std::shared_ptr<DrawnRegions> drawnRegions = std::make_shared<DrawnRegions>();
    std::unique_ptr<test::ForeignWindows> windowManager;
    std::shared_ptr<ComputerSession> computer;
    int stops = 0;
    std::vector<Permission> restarts;
};

TEST_F(ComputerSessionDesktopTest, ReadsTheServersDisplaysAndRaisesTheEpochAtEachWorkspaceSwitch)
{
    const ScreenObserver::Layout first = computer->observer().currentLayout();
    EXPECT_EQ(first.epoch, 1);
    ASSERT_EQ(first.layout.displays.size(), 1u);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(first.layout.displays[0].pointsWidth, screen.width());
    EXPECT_EQ(first.layout.displays[0].pointsHeight, screen.height());

    EXPECT_EQ(epochOnceSwitchedTo(1, 2), 2);
    // Watching twice changes nothing: one switch is still one.
    computer->observer().startWatching(X11WorkspaceSwitches::open());
    // The same workspace set again is no switch; the next one is.
    windowManager->setCurrentDesktop(1);
    EXPECT_EQ(epochOnceSwitchedTo(2, 3), 3);
    EXPECT_EQ(epochOnceSwitchedTo(0, 4), 4);
}

TEST_F(ComputerSessionDesktopTest, TakesARealThumbnailAndAScreenshotOfTheServersScreenWithThePointer)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1920, 1080));
    test::X11Probe::movePointer(display(), QPoint(960, 540));
    const ScreenObserver::Layout now = computer->observer().currentLayout();
    ASSERT_EQ(now.layout.displays.size(), 1u);
    const std::optional<LumaFrame> thumbnail = computer->observer().thumbnail(now.layout.displays.front());
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 64);
    EXPECT_EQ(thumbnail->height, 40);

    const ToolReply reply = screenshot();
    ASSERT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
    EXPECT_EQ(reply.screen->width, 1280);
    EXPECT_EQ(reply.screen->height, 720);
    EXPECT_EQ(reply.cursor, (PixelPoint{640, 360}));
    EXPECT_TRUE(reply.output.contains(QStringLiteral("The pointer is at (640, 360).")));
    const QImage sent = QImage::fromData(QByteArray::fromBase64(reply.image.value_or(QString()).toLatin1()), "JPEG");
    EXPECT_EQ(sent.size(), QSize(1280, 720));
    EXPECT_TRUE(reply.settled.has_value()) << "the screen was waited for";
}

// The program's own windows are left out where they say they draw (the
// overlay's whole window under a compositor), not by their whole shape.
TEST_F(ComputerSessionDesktopTest, AScreenshotFillsTheProgramsWindowsOnlyWhereTheySayTheyDraw)
{
    test::ClickTarget own(QGuiApplication::primaryScreen()->geometry());
    own.paintWhite();
    own.show();
    ASSERT_TRUE(processEventsUntil([&] { return own.windowHandle()->isExposed(); }));
    drawnRegions->set(static_cast<std::int64_t>(own.winId()), QRegion(300, 300, 600, 300));
    test::X11Probe::movePointer(display(), QPoint(1800, 100));

    const ToolReply reply = screenshot();
    ASSERT_EQ(reply.code, ToolOutcome::ok) << reply.output.toStdString();
    const QImage sent = QImage::fromData(QByteArray::fromBase64(reply.image.value_or(QString()).toLatin1()), "JPEG");
    ASSERT_EQ(sent.size(), QSize(1280, 720));
    // Two thirds of the screen's pixels, as the picture is scaled; the JPEG
    // blurs colours a little.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    };
    EXPECT_TRUE(near(sent.pixelColor(400, 300), DesktopScreenSource::fill())) << "inside the region told";
    EXPECT_TRUE(near(sent.pixelColor(800, 600), Qt::white)) << "the window outside it";
    EXPECT_TRUE(near(sent.pixelColor(100, 100), Qt::white));
}

TEST_F(ComputerSessionDesktopTest, RunsWindowWorkOnALaterTurnOfTheGUIThreadAndTimedWorkOffIt)
{
    bool ran = false;
    computer->deps().onMain([&] { ran = true; });
    EXPECT_FALSE(ran) << "never in place, even on the GUI thread";
    EXPECT_TRUE(processEventsUntil([&] { return ran; }));

    computer->config().needsRestart(Permission::accessibility);
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(processEventsUntil([&] { return !restarts.empty(); }));
    EXPECT_EQ(restarts, std::vector<Permission>{Permission::accessibility});

    std::promise<std::thread::id> later;
    computer->deps().later(0.01, [&] { later.set_value(std::this_thread::get_id()); });
    auto ranOn = later.get_future();
    ASSERT_EQ(ranOn.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(ranOn.get(), std::this_thread::get_id());
}

TEST_F(ComputerSessionDesktopTest, TheHUDsButtonsStopEverythingAndResumeAPause)
{
    seams.hud->onStop();
    EXPECT_EQ(stops, 1);

    CancelToken cancel;
    auto paused = std::async(std::launch::async, [&] { return computer->takeover().awaitResume(30, cancel); });
    while (paused.wait_for(std::chrono::milliseconds(5)) == std::future_status::timeout) {
        seams.hud->onResume();
    }
    EXPECT_EQ(paused.get(), Waiter<bool>::Result::of(true));
}

// Another program's page (our own windows are refused) on the server: the
// live session clicks its "Play video" button with XTest input, and stops for
// the person who moves the pointer from another X client.
TEST_F(ComputerSessionDesktopTest, ClicksAnotherProgramsButtonOnceAndPausesWhenThePersonTakesThePointer)
{
    ASSERT_TRUE(showPage());
    std::vector<ToolProgress> progressed;
    std::mutex progressLock;
    computer->onProgress = [&](const ToolProgress& progress) {
        const std::lock_guard lock(progressLock);
        progressed.push_back(progress);
    };

    const ToolReply shot = screenshot();
    ASSERT_EQ(shot.code, ToolOutcome::ok) << shot.output.toStdString();
    ASSERT_EQ(shot.screen->width, 1280) << "a third smaller than the screen";
    // The button spans (20, 20) to (180, 60) on the screen: (100, 40) is at
    // about (67, 27) in the picture.
    const char* play = R"({"action":"left_click","coordinate":[67,27]})";

    const ToolReply clicked = run(play);
    ASSERT_EQ(clicked.code, ToolOutcome::ok) << clicked.output.toStdString();
    EXPECT_TRUE(clicked.output.startsWith(QStringLiteral("Clicked at (67, 27). "))) << clicked.output.toStdString();
    const QImage after = QImage::fromData(QByteArray::fromBase64(clicked.image.value_or(QString()).toLatin1()), "JPEG");
    EXPECT_EQ(after.size(), QSize(1280, 720));
    EXPECT_TRUE(processEventsUntil([&] { return presses() >= 1; }));

    // Our own glides never count as the person's: a second click goes ahead.
    ASSERT_EQ(run(play).code, ToolOutcome::ok);
    EXPECT_TRUE(processEventsUntil([&] { return presses() >= 2; }));
    // The wait is the check: another press would come within it.
    processEventsUntil([&] { return presses() > 2; }, 300);
    EXPECT_EQ(presses(), 2) << "one press a click";
    {
        const std::lock_guard lock(progressLock);
        EXPECT_TRUE(std::ranges::none_of(progressed, [](const ToolProgress& progress) {
            return progress.state == ToolProgressState::pausedTakeover;
        }));
    }

    // The person moves the pointer 50 px from another X client.
    test::X11Probe::movePointer(display(), QPoint(150, 40));
    seams.hud->shown.clear();
    const ToolReply paused = run(play, [&] {
        seams.cards->answer(CardAnswer::approve);
        if (!seams.hud->shown.empty() && seams.hud->shown.back().phase == AgentHUDState::Phase::takeover) {
            seams.hud->onResume();
        }
    });
    EXPECT_EQ(paused.code, ToolOutcome::screenChanged) << paused.output.toStdString();
    EXPECT_TRUE(paused.image.has_value());
    ASSERT_FALSE(seams.hud->shown.empty());
    EXPECT_EQ(seams.hud->shown.back().title, QStringLiteral("You took over. Resume?"));
    {
        const std::lock_guard lock(progressLock);
        EXPECT_EQ(std::ranges::count(progressed,
                      ToolProgress(QStringLiteral("step"), ToolProgressState::pausedTakeover, 300)),
            1);
    }
    // The wait is the check: a press would come within it.
    processEventsUntil([&] { return presses() > 2; }, 300);
    EXPECT_EQ(presses(), 2) << "the step that found the person's hand was not run";
}

// A task's first click, at the pointer over the page's button, asks on its
// own card: said no, nothing is pressed; said yes, the same click presses.
TEST_F(ComputerSessionDesktopTest, AClickWhoseCardIsDeniedPressesNothing)
{
    ASSERT_TRUE(showPage());
    test::X11Probe::movePointer(display(), QPoint(100, 40));
    const char* click = R"({"action":"left_click"})";

    const ToolReply denied = run(click, [&] { seams.cards->answer(CardAnswer::deny); });
    EXPECT_EQ(denied, ToolReply::refused(ToolOutcome::denied, QStringLiteral("The user said no.")));
    ASSERT_EQ(seams.cards->presented.size(), 1u);
    EXPECT_EQ(seams.cards->presented[0].first.kind, ComputerCard::Kind::lease);
    // The wait is the check: a press would come within it.
    processEventsUntil([&] { return presses() > 0; }, 300);
    EXPECT_EQ(presses(), 0);

    const ToolReply allowed = run(click);
    ASSERT_EQ(allowed.code, ToolOutcome::ok) << allowed.output.toStdString();
    // A loaded machine's text reader may miss its deadline: the button is
    // then a control without a readable label, which asks on a card of its
    // own after the lease's.
    EXPECT_EQ(std::ranges::count_if(seams.cards->presented,
                  [](const auto& card) { return card.first.kind == ComputerCard::Kind::lease; }),
        2)
        << "asked again, as nothing was granted";
    EXPECT_TRUE(processEventsUntil([&] { return presses() == 1; }));
}

// xedit's window carries no _NET_WM_PID, beside the page in front: a click
// on it asks about xedit, the app the click reaches, never about the page,
// and the click lands there.
TEST_F(ComputerSessionDesktopTest, ACardAboutAClickOnAWindowWithoutItsProcessNamesThatWindowsApp)
{
    ASSERT_TRUE(showPage());
    auto started = test::ChildProcess::start(
        {"xedit", "-display", session().displayName().toStdString(), "-geometry", "300x200+600+100"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const std::unique_ptr<test::ChildProcess> xedit = std::move(*started);
    const auto xeditPID = static_cast<std::int32_t>(xedit->pid());
    const auto pagePID = static_cast<std::int32_t>(page->pid());
    SystemDesktop& desktop = *computer->deps().desktop;
    const auto windowOf = [&](std::int32_t pid) -> std::optional<WindowEntry> {
        for (const WindowEntry& window : desktop.windowList()) {
            if (window.pid == pid && window.layer == 0) {
                return window;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(processEventsUntil([&] { return windowOf(xeditPID) && windowOf(pagePID); }, 20000))
        << "xedit's window is not known by its process";
    // The page has the keyboard: without a window manager, it is in front.
    test::X11Probe::focus(display(), static_cast<unsigned long>(windowOf(pagePID)->number));
    ASSERT_TRUE(processEventsUntil([&] {
        const std::optional<AppContext> front = desktop.frontmost();
        return front && front->pid == pagePID;
    }));
    const QString pageName = desktop.appName(AppContext{.pid = pagePID}).value_or(QStringLiteral("the page"));

    ASSERT_EQ(screenshot().code, ToolOutcome::ok);
    seams.cards->presented.clear();
    // The tool host's row of the call, as it holds it back: the app in front
    // when the call came.
    log.holdBefore(ActionLogEntry{.id = ActionLog::newRowId(),
        .time = QDateTime::currentDateTimeUtc(),
        .tool = QStringLiteral("computer"),
        .decision = QStringLiteral("auto"),
        .phase = ActionLogPhase::before,
        .call = QStringLiteral("step"),
        .app = desktop.app(pagePID)->bundleID});
    // xedit's text area at (750, 250) on the screen, two thirds of it in the picture.
    const ToolReply clicked = run(R"({"action":"left_click","coordinate":[500,166]})");
    ASSERT_EQ(clicked.code, ToolOutcome::ok) << clicked.output.toStdString();
    ASSERT_FALSE(seams.cards->presented.empty()) << "another app than the lease's asks";
    for (const auto& [card, picture] : seams.cards->presented) {
        const QString words = card.title + u' ' + card.detail;
        EXPECT_TRUE(words.contains(u"Xedit")) << words.toStdString();
        EXPECT_FALSE(words.contains(pageName)) << words.toStdString();
    }
    EXPECT_EQ(desktop.owners({{750, 250}}).front(), (AppContext{QStringLiteral("xedit"), xeditPID, std::nullopt}));
    // Every row of the click, on disk from its before-row on, names xedit.
    log.recordOutcome(QStringLiteral("step"), QStringLiteral("computer"), clicked.code, 0.5);
    std::vector<ActionLogEntry> written;
    ASSERT_TRUE(processEventsUntil([&] {
        written.clear();
        QFile file(logs.filePath(QStringLiteral("action-log.jsonl")));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (auto row = ActionLogEntry::fromJsonLine(line)) {
                    written.push_back(std::move(*row));
                }
            }
        }
        return !written.empty() && written.back().phase == ActionLogPhase::after;
    })) << "the log was not written";
    const auto click = std::ranges::find(written, ActionLogPhase::before, &ActionLogEntry::phase);
    ASSERT_NE(click, written.end());
    EXPECT_GE(written.end() - click, 3) << "its before-row, a guarded row for the card, its after-row";
    for (auto row = click; row != written.end(); ++row) {
        EXPECT_EQ(row->app, QStringLiteral("xedit")) << rawValue(row->phase).toStdString();
    }
    ASSERT_FALSE(log.rows().empty());
    EXPECT_EQ(log.rows().front().app, QStringLiteral("xedit")) << "the action log names the app the click reached";
}

// Windows no step may reach: one left behind by a process that has ended (a
// child of its own holds it now), which belongs to no app Nemi can tell,
// and two terminals that call themselves Firefox: xterm with Firefox's
// class, and a copy of xterm named firefox, terminals still.
TEST_F(ComputerSessionDesktopTest, AStepIntoAWindowOfAnEndedProcessOrADisguisedTerminalIsRefused)
{
    const auto left = test::LeftBehindWindow::show(NEMI_AX_FIXTURE, session().displayName());
    ASSERT_TRUE(left) << left.error().message.toStdString();
    auto started = test::ChildProcess::start({"xterm", "-display", session().displayName().toStdString(), "-class",
        "Firefox", "-name", "Navigator", "-geometry", "40x10+20+20"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const std::unique_ptr<test::ChildProcess> terminal = std::move(*started);
    const auto copy
        = test::DisguisedTerminal::start(session().displayName().toStdString(), {"-geometry", "40x10+20+400"});
    ASSERT_TRUE(copy) << copy.error().message.toStdString();
    SystemDesktop& desktop = *computer->deps().desktop;
    // The terminals start at (20, 20) and (20, 400).
    const GlobalPoint behind{test::LeftBehindWindow::bounds.midX(), test::LeftBehindWindow::bounds.midY()};
    const GlobalPoint term{60, 40};
    const GlobalPoint renamed{60, 420};
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const std::vector<SystemDesktop::PointOwner> owners = desktop.pointOwners({behind, term, renamed});
            return owners[0].window && owners[1].app && owners[2].app;
        },
        20000))
        << "the windows never showed";

    ASSERT_EQ(screenshot().code, ToolOutcome::ok);
    const struct {
        const char* what;
        GlobalPoint at;
        QString says;
    } cases[] = {
        {"the window of an ended process", behind, QStringLiteral("an app Nemi cannot identify")},
        {"xterm with Firefox's class", term, QStringLiteral("Terminals and shells are off limits.")},
        {"a copy of xterm named firefox", renamed, QStringLiteral("Terminals and shells are off limits.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The screenshot is two thirds of the screen's size.
        const QByteArray scroll = QStringLiteral(
            R"({"action":"scroll","coordinate":[%1,%2],"scroll_direction":"down","scroll_amount":1})")
                                      .arg(std::lround(c.at.x * 2 / 3))
                                      .arg(std::lround(c.at.y * 2 / 3))
                                      .toUtf8();
        const ToolReply refused = run(scroll.constData());
        EXPECT_EQ(refused.code, ToolOutcome::blocked) << refused.output.toStdString();
        EXPECT_TRUE(refused.output.contains(c.says)) << refused.output.toStdString();
    }
}

// What the server holds down: any key in the keymap, any pointer button.
struct HeldDown {
    bool keys = false;
    bool buttons = false;

    static HeldDown on(Display* display)
    {
        char keymap[32] = {};
        XQueryKeymap(display, keymap);
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &x, &y, &mask);
        return {std::ranges::any_of(keymap, [](char bits) { return bits != 0; }),
            (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0};
    }
};

// The kill chord, pressed from another X client while a step holds input
// down, lets everything go at once: the chord's immediate half cancels the
// call and releases the held input off the GUI thread (as the tool host's
// emergency stop does), its GUI-thread half ends every task (the kill). The
// session's Shift is down while the chord is pressed, so the chord must be
// taken with Shift too.
TEST_F(ComputerSessionDesktopTest, TheKillChordLetsGoOfAHeldKeyAndADragAtOnceAndCancelsTheStep)
{
    ASSERT_TRUE(showPage());

    std::shared_ptr<CancelToken> running;
    std::mutex runningLock;
    auto keys = X11GlobalHotKeys::open(session().displayName().toLatin1());
    ASSERT_TRUE(keys);
    ASSERT_TRUE(keys->grab({GlobalHotKeys::periodKey,
                               GlobalHotKeys::controlMask | GlobalHotKeys::optionMask | GlobalHotKeys::commandMask,
                               true},
        [&](std::uint32_t) {
            {
                const std::lock_guard lock(runningLock);
                running->cancel();
            }
            computer->releaseHeldInput();
            QMetaObject::invokeMethod(qApp, [this] { computer->killed(); }, Qt::QueuedConnection);
        }));

    // The person's keyboard: a connection of its own.
    Display* person = XOpenDisplay(session().displayName().toLatin1().constData());
    ASSERT_NE(person, nullptr);
    const auto send = [person](KeySym symbol, Bool down) {
        XTestFakeKeyEvent(person, XKeysymToKeycode(person, symbol), down, CurrentTime);
        XSync(person, False);
    };

    const struct {
        const char* name;
        const char* args;
        bool (*holding)(const HeldDown&);
    } cases[] = {
        {"a 10 s shift hold", R"({"action":"hold_key","text":"shift","duration":10})",
            [](const HeldDown& held) { return held.keys; }},
        // Across the page's empty lower part, (60, 250) to (360, 250) on the screen.
        {"a drag", R"({"action":"left_click_drag","start_coordinate":[40,167],"coordinate":[240,167]})",
            [](const HeldDown& held) { return held.buttons; }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        {
            const std::lock_guard lock(runningLock);
            running = std::make_shared<CancelToken>();
        }
        // The task's coordinates are the picture's.
        ASSERT_EQ(run(R"({"action":"screenshot"})", {}, running, QString::fromLatin1(each.name)).code, ToolOutcome::ok);
        seams.hud->shown.clear();
        const int hidesBefore = seams.hud->hides;
        std::optional<std::chrono::steady_clock::time_point> pressed;
        std::optional<std::chrono::milliseconds> allUpAfter;
        const ToolReply reply = run(
            each.args,
            [&] {
                seams.cards->answer(CardAnswer::approve);
                if (pressed || !each.holding(HeldDown::on(person))) {
                    return;
                }
                for (const KeySym key : {XK_Control_L, XK_Alt_L, XK_Super_L, XK_period}) {
                    send(key, True);
                }
                pressed = std::chrono::steady_clock::now();
                for (const KeySym key : {XK_period, XK_Super_L, XK_Alt_L, XK_Control_L}) {
                    send(key, False);
                }
                // Watched off the GUI thread's turns: the letting go must not
                // wait for them.
                for (const auto limit = *pressed + std::chrono::seconds(5); std::chrono::steady_clock::now() < limit;) {
                    const HeldDown now = HeldDown::on(person);
                    if (!now.keys && !now.buttons) {
                        allUpAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - *pressed);
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            },
            running, QString::fromLatin1(each.name));

        ASSERT_TRUE(pressed) << "the step never held anything down; it answered " << reply.output.toStdString();
        ASSERT_TRUE(allUpAfter) << "keys or buttons still down 5 s after the chord";
        std::printf("[ kill chord ] %s: everything up %lld ms after the chord\n", each.name,
            static_cast<long long>(allUpAfter->count()));
        EXPECT_EQ(reply.code, ToolOutcome::cancelled) << reply.output.toStdString();
        EXPECT_TRUE(processEventsUntil([&] { return seams.hud->hides > hidesBefore && !seams.hud->visible; }));
        EXPECT_FALSE(seams.hud->shown.empty()) << "the HUD was up during the step";
        // The wait is the check: a key or button pressed again would be down within it.
        processEventsUntil([&] { return HeldDown::on(person).keys || HeldDown::on(person).buttons; }, 300);
        const HeldDown after = HeldDown::on(person);
        EXPECT_FALSE(after.keys || after.buttons) << "pressed again after the stop";
    }
    XCloseDisplay(person);
}

} // namespace
} // namespace nemi
