// The live session on a private X server whose window manager the test
// plays: it reads the server's displays, a switch of workspace raises the
// layout's epoch, the HUD's buttons reach the session and the stop, and it
// looks at the server's screen.

#include "computer/ComputerSession.h"

#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WorkspaceSwitches.h"
#include "system/DesktopScreenSource.h"
#include "system/DrawnRegions.h"
#include "support/computer/FakeSeams.h"
#include "support/platform/ChildProcess.h"
#include "support/protocol/JsonText.h"
#include "support/overlay/ClickTarget.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

namespace nemi {
namespace {

class ComputerSessionDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        windowManager = std::make_unique<test::ForeignWindows>(session().displayName().toLocal8Bit());
        ASSERT_TRUE(windowManager->isOpen());
        windowManager->setCurrentDesktop(0);
        computer = ComputerSession::live(
            {
                .inspection = X11DesktopInspection::openForQt(nullptr),
                .accessibility = seams.accessibility,
                .events = X11SyntheticEvents::open(session().displayName().toLocal8Bit()),
                .cards = seams.cards,
                .hud = seams.hud,
                .pointer = seams.pointer,
                .held = seams.held,
                .open = [](const QString&, const JSONObject&) { return ToolReply::ok(QString()); },
                .markNeedsRestart = [this](Permission permission) { restarts.push_back(permission); },
                .sensitiveReadsRecent = [] { return false; },
                .drawnRegions = drawnRegions,
            },
            nullptr, [this] { ++stops; });
        ASSERT_TRUE(computer);
    }

    // The epoch once the events that arrived meanwhile were handled.
    std::int64_t epochOnceSwitchedTo(std::uint32_t desktop, std::int64_t expected)
    {
        windowManager->setCurrentDesktop(desktop);
        processEventsUntil([&] { return computer->currentLayout().epoch >= expected; }, 5000);
        return computer->currentLayout().epoch;
    }

    // A step run on a thread of its own, as on the executor, while the GUI
    // thread runs and `meanwhile` plays the person (by default: every card
    // allowed, as the task's first step asks for its lease).
    ToolReply run(const char* args, const std::function<void()>& meanwhile = {})
    {
        ToolCall call;
        call.id = QStringLiteral("step");
        call.tool = QStringLiteral("computer");
        call.task = QStringLiteral("A");
        call.args = test::object(args);
        auto answered = std::async(std::launch::async, [&] {
            return computer->process(ToolInvocation{call, {}, {}, false}, std::make_shared<CancelToken>());
        });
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

    test::FakeSeams seams;
    const std::shared_ptr<DrawnRegions> drawnRegions = std::make_shared<DrawnRegions>();
    std::unique_ptr<test::ForeignWindows> windowManager;
    std::shared_ptr<ComputerSession> computer;
    int stops = 0;
    std::vector<Permission> restarts;
};

TEST_F(ComputerSessionDesktopTest, ReadsTheServersDisplaysAndRaisesTheEpochAtEachWorkspaceSwitch)
{
    const ComputerSession::Layout first = computer->currentLayout();
    EXPECT_EQ(first.epoch, 1);
    ASSERT_EQ(first.layout.displays.size(), 1u);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(first.layout.displays[0].pointsWidth, screen.width());
    EXPECT_EQ(first.layout.displays[0].pointsHeight, screen.height());

    EXPECT_EQ(epochOnceSwitchedTo(1, 2), 2);
    // Watching twice changes nothing: one switch is still one.
    computer->startWatching(X11WorkspaceSwitches::open());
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
    const ComputerSession::Layout now = computer->currentLayout();
    ASSERT_EQ(now.layout.displays.size(), 1u);
    const std::optional<LumaFrame> thumbnail = computer->thumbnail(now.layout.displays.front());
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
    auto paused = std::async(std::launch::async, [&] { return computer->awaitResume(30, cancel); });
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
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const QString log = logs.filePath(QStringLiteral("page.log"));
    std::vector<std::string> environment;
    QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    inherited.insert(QStringLiteral("DISPLAY"), session().displayName());
    inherited.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& entry : inherited.toStringList()) {
        environment.push_back(entry.toStdString());
    }
    auto page = test::ChildProcess::startReporting({NEMI_AX_FIXTURE, "{fd}", log.toStdString()}, environment);
    ASSERT_TRUE(page) << page.error().message.toStdString();
    const auto presses = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).count(QStringLiteral("pressed Play video"))
                                              : 0;
    };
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
    processEventsUntil([] { return false; }, 300);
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
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(presses(), 2) << "the step that found the person's hand was not run";
}

} // namespace
} // namespace nemi
