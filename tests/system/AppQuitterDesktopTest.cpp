#include "platform/linux/AppIdAliases.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/X11OpenApps.h"
#include "tools/AppQuitter.h"

#include "support/overlay/ForeignWindows.h"
#include "support/overlay/HeldServer.h"
#include "support/overlay/X11Session.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace nemi {
namespace {

// The private X screen has no window manager: windows are asked to close
// with WM_DELETE_WINDOW itself.
class AppQuitterDesktopTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        workspace.apps.push_back({QStringLiteral("other"), QStringLiteral("/usr/share/applications/other.desktop"),
            QStringLiteral("other.desktop"), QStringLiteral("Other Things"), QStringLiteral("/usr/share/applications")});
        apps = X11OpenApps::open(session().displayName().toLocal8Bit(), &workspace);
        ASSERT_NE(apps, nullptr);
    }

    std::optional<OpenApp> openApp(std::int32_t pid)
    {
        const std::vector<OpenApp> all = apps->list();
        const auto found = std::find_if(all.begin(), all.end(), [&](const OpenApp& app) { return app.pid == pid; });
        return found == all.end() ? std::nullopt : std::optional(*found);
    }

    test::FakeWorkspace workspace{QStringLiteral("/home/u")};
    std::unique_ptr<X11OpenApps> apps;
};

TEST_F(AppQuitterDesktopTest, ClosesARealClockTheOrdinaryWayAndNothingItMustNot)
{
    auto started = test::ChildProcess::start(
        {"xclock", "-display", session().displayName().toStdString(), "-geometry", "200x200+100+100"});
    ASSERT_TRUE(started) << started.error().message.toStdString();
    const auto pid = static_cast<std::int32_t>((*started)->pid());
    ASSERT_TRUE(processEventsUntil([&] { return openApp(pid).has_value(); })) << "the clock's window never came";
    const OpenApp clock = *openApp(pid);
    EXPECT_EQ(clock, (OpenApp{QStringLiteral("XClock"), AppIdAliases::bundleID(u"", u"XClock"), pid, true,
                         ProcessStart::of(pid)}));
    ASSERT_TRUE(clock.started.has_value());

    // Another program's window that offers no WM_DELETE_WINDOW, named from
    // its desktop entry: it is never touched.
    test::ForeignWindows foreign(session().displayName().toLocal8Bit());
    foreign.create({500, 500, 100, 100});
    ASSERT_TRUE(processEventsUntil([&] { return openApp(test::ForeignWindows::otherPID).has_value(); }));
    const OpenApp other = *openApp(test::ForeignWindows::otherPID);
    EXPECT_EQ(other.name, QStringLiteral("Other Things"));

    AppQuitter quitter = AppQuitter::over(PolicyEngine({}, workspace.home()), *apps, getpid(), 3.0);
    EXPECT_EQ(quitter.quit(other), ToolReply::failed(QStringLiteral("Other Things did not take the request to quit.")));
    EXPECT_TRUE(openApp(test::ForeignWindows::otherPID).has_value());

    // The same process id with another start is another process.
    OpenApp reused = clock;
    reused.started = *clock.started + 1;
    EXPECT_EQ(quitter.quit(reused), ToolReply::ok(QStringLiteral("XClock was already closed.")));
    EXPECT_EQ(openApp(pid), clock) << "the clock was left alone";

    // A server held by another client answers no one: each reading gives up
    // in its time, and none takes the clock for closed.
    const struct {
        const char* what;
        std::function<bool()> gaveUp;
    } held[] = {
        {"list", [&] { return apps->list().empty(); }},
        {"isOpen", [&] { return apps->isOpen(clock); }},
        {"close", [&] { return !apps->close(clock); }},
    };
    for (const auto& reading : held) {
        bool gaveUp = false;
        EXPECT_TRUE(test::returnsWhileServerHeld(session().displayName(), [&] { gaveUp = reading.gaveUp(); }))
            << reading.what << " waits for the server without end";
        EXPECT_TRUE(gaveUp) << reading.what;
    }
    EXPECT_EQ(openApp(pid), clock) << "read whole again once the server is let go";

    const AppQuitter::Plan plan = quitter.plan(QStringLiteral("xclock"), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<OpenApp>(plan)) << std::get<ToolReply>(plan).output.toStdString();
    EXPECT_EQ(quitter.quit(std::get<OpenApp>(plan)), ToolReply::ok(QStringLiteral("Closed XClock.")));
    EXPECT_EQ(openApp(pid), std::nullopt);
    EXPECT_FALSE(apps->isOpen(clock));
}

} // namespace
} // namespace nemi
