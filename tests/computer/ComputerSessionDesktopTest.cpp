// The live session on a private X server whose window manager the test
// plays: it reads the server's displays, a switch of workspace raises the
// layout's epoch, and the HUD's buttons reach the session and the stop.

#include "computer/ComputerSession.h"

#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "platform/linux/X11WorkspaceSwitches.h"
#include "support/computer/FakeSeams.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/X11Session.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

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

    test::FakeSeams seams;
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

} // namespace
} // namespace nemi
