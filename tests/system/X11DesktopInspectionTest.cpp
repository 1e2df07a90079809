#include "platform/linux/X11DesktopInspection.h"
#include "core/policy/AppRules.h"
#include "platform/linux/AppIdAliases.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/X11DesktopWindow.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11WindowShaper.h"
#include "system/KeyboardFocus.h"
#include "system/SystemDesktop.h"

#include "support/overlay/DisguisedTerminal.h"
#include "support/overlay/ForeignWindows.h"
#include "support/overlay/HeldServer.h"
#include "support/overlay/LeftBehindWindow.h"
#include "support/overlay/X11Probe.h"
#include "support/overlay/X11Session.h"
#include "support/platform/PtyTree.h"
#include "support/platform/ChildProcess.h"

#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace nemi {
namespace {

std::optional<std::int32_t> pidOf(const std::optional<AppContext>& context)
{
    return context ? context->pid : std::nullopt;
}

// The private X screen is 1920 x 1080 and has no window manager.
class X11DesktopInspectionTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        inspection = X11DesktopInspection::open(session().displayName().toLocal8Bit(), nullptr);
        ASSERT_NE(inspection, nullptr);
        desktop = std::make_shared<SystemDesktop>(inspection);
    }

    // Another program on the private screen, once its window is listed.
    std::pair<std::unique_ptr<test::ChildProcess>, WindowEntry> startApp(std::vector<std::string> args)
    {
        args.insert(args.begin() + 1, {"-display", session().displayName().toStdString()});
        auto started = test::ChildProcess::start(args);
        EXPECT_TRUE(started) << args[0] << ": " << (started ? "" : started.error().message.toStdString());
        if (!started) {
            return {};
        }
        const auto pid = static_cast<std::int32_t>((*started)->pid());
        std::optional<WindowEntry> shown;
        processEventsUntil([&] {
            const std::vector<WindowEntry> windows = desktop->windowList();
            const auto found
                = std::find_if(windows.begin(), windows.end(), [&](const WindowEntry& w) { return w.pid == pid; });
            shown = found == windows.end() ? std::nullopt : std::optional(*found);
            return shown.has_value();
        });
        EXPECT_TRUE(shown) << args[0] << "'s window never came." << (*started)->said();
        return {std::move(*started), shown.value_or(WindowEntry{})};
    }

    static GlobalPoint centre(const WindowEntry& window) { return {window.bounds.midX(), window.bounds.midY()}; }

    std::shared_ptr<X11DesktopInspection> inspection;
    std::shared_ptr<SystemDesktop> desktop;
};

TEST_F(X11DesktopInspectionTest, OtherAppsOwnTheirWindowsAndComeToTheFrontWhenActivated)
{
    const std::vector<DisplayInfo> displays = desktop->displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays.front(), (DisplayInfo{displays.front().display, 1920, 1080, 1, 0, 0, true}))
        << "one monitor, in root pixels";

    auto [xterm, term] = startApp({"xterm", "-geometry", "60x20+10+10"});
    auto [xclock, clock] = startApp({"xclock", "-geometry", "300x300+1000+500"});
    ASSERT_TRUE(xterm && xclock);
    const auto termPID = static_cast<std::int32_t>(xterm->pid());
    const auto clockPID = static_cast<std::int32_t>(xclock->pid());
    EXPECT_EQ(clock.bounds, (GlobalRect{1000, 500, 302, 302})) << "y down, in root pixels, with its border";

    const std::vector<std::optional<AppContext>> owners
        = desktop->owners({centre(term), centre(clock), {1900, 1070}});
    ASSERT_EQ(owners.size(), 3u);
    ASSERT_TRUE(owners[0] && owners[1]) << "the apps are activated through their windows' owners below";
    EXPECT_EQ(owners[0], (AppContext{AppIdAliases::bundleID(u"", u"XTerm"), termPID, std::nullopt}));
    EXPECT_EQ(owners[1], (AppContext{AppIdAliases::bundleID(u"", u"XClock"), clockPID, std::nullopt}));
    EXPECT_EQ(owners[2], std::nullopt) << "the bare root belongs to no app";
    EXPECT_EQ(desktop->appName(*owners[1]), QStringLiteral("XClock"));

    // Without a window manager the app in front is the one with the focus.
    desktop->activate(*owners[1]);
    EXPECT_TRUE(processEventsUntil([&] { return pidOf(desktop->frontmost()) == clockPID; }, 5000));
    EXPECT_EQ(desktop->frontmost(), owners[1]);
    desktop->activate(*owners[0]);
    EXPECT_TRUE(processEventsUntil([&] { return pidOf(desktop->frontmost()) == termPID; }, 5000));
    EXPECT_FALSE(desktop->ownAppHoldsKeyboardFocus());
    EXPECT_EQ(desktop->preferredDisplay(clockPID, {-5, -5}), displays.front().display);

    // A server held by another client answers no one: each reading gives up
    // in its time, and the keyboard counts as this program's, as when the
    // server gives no answer.
    const struct {
        const char* what;
        std::function<bool()> gaveUp;
    } held[] = {
        {"displays", [&] { return inspection->displays().empty(); }},
        {"frontmostPID", [&] { return !inspection->frontmostPID(); }},
        {"ownAppHoldsKeyboardFocus", [&] { return inspection->ownAppHoldsKeyboardFocus(); }},
    };
    for (const auto& reading : held) {
        bool gaveUp = false;
        EXPECT_TRUE(test::returnsWhileServerHeld(session().displayName(), [&] { gaveUp = reading.gaveUp(); }))
            << reading.what << " waits for the server without end";
        EXPECT_TRUE(gaveUp) << reading.what;
    }
    EXPECT_EQ(desktop->displays(), displays) << "read again once the server is let go";
    EXPECT_EQ(inspection->frontmostPID(), termPID);

    // A window of ours over the clock takes its clicks until its input shape
    // lets them through.
    QWidget own;
    own.setWindowFlag(Qt::FramelessWindowHint);
    own.setGeometry(1050, 550, 100, 100);
    own.show();
    ASSERT_TRUE(processEventsUntil([&] { return own.windowHandle()->isExposed(); }));
    const GlobalPoint overClock{1100, 600};
    EXPECT_EQ(pidOf(desktop->owners({overClock}).front()), getpid());
    X11WindowShaper shaper;
    shaper.setTakesInput(own.winId(), false);
    shaper.sync();
    EXPECT_EQ(pidOf(desktop->owners({overClock}).front()), clockPID) << "clicks pass through to the clock";

    // Our window with the keyboard: the app the person was using is still
    // the one in front, and the one the keyboard goes back to.
    XSetInputFocus(display(), own.winId(), RevertToParent, CurrentTime);
    XSync(display(), False);
    EXPECT_TRUE(desktop->ownAppHoldsKeyboardFocus());
    EXPECT_EQ(inspection->frontmostPID(), getpid()) << "the desktop names us";
    EXPECT_EQ(pidOf(desktop->frontmost()), termPID);
    KeyboardFocus keyboard(desktop, std::make_shared<SystemClock>());
    CancelToken never;
    EXPECT_TRUE(keyboard.restore(*desktop->frontmost(), never));
    EXPECT_FALSE(desktop->ownAppHoldsKeyboardFocus());
    EXPECT_EQ(inspection->frontmostPID(), termPID);
}

// xedit names no process on its window (no _NET_WM_PID): the server's
// client ids say which process made it, whether a click meets it or it has
// the keyboard, and its class names its app.
TEST_F(X11DesktopInspectionTest, AWindowThatNamesNoProcessBelongsToTheProcessThatMadeIt)
{
    auto [xedit, editor] = startApp({"xedit", "-geometry", "300x200+100+100"});
    ASSERT_TRUE(xedit);
    const auto pid = static_cast<std::int32_t>(xedit->pid());
    const AppContext app{AppIdAliases::bundleID(u"", u"Xedit"), pid, std::nullopt};
    EXPECT_EQ(desktop->owners({centre(editor)}).front(), app);
    EXPECT_EQ(desktop->appName(app), QStringLiteral("Xedit"));
    EXPECT_EQ(inspection->appName(*app.bundleID), QStringLiteral("Xedit")) << "by its windows' class";

    test::X11Probe::focus(display(), static_cast<unsigned long>(editor.number));
    EXPECT_EQ(inspection->frontmostPID(), pid);
    EXPECT_EQ(desktop->frontmost(), app);
}

// A window whose process has ended (it forked and quit, its child holding
// the connection) still gives that process's id, by its _NET_WM_PID and by
// the server's word on who made it; no process runs with it now, and who
// holds the window cannot be told: it belongs to no app, at a point or in
// front, though it still covers what lies beneath it.
TEST_F(X11DesktopInspectionTest, AWindowWhoseProcessEndedBelongsToNoApp)
{
    const auto left = test::LeftBehindWindow::show(NEMI_AX_FIXTURE, session().displayName());
    ASSERT_TRUE(left) << left.error().message.toStdString();
    ASSERT_FALSE(ProcessStart::of((*left)->endedPID())) << "no process holds the id the window gives";

    const GlobalRect& bounds = test::LeftBehindWindow::bounds;
    const GlobalPoint inside{bounds.midX(), bounds.midY()};
    const auto windowThere = [&]() -> std::optional<WindowDescription> {
        const std::vector<WindowDescription> at = inspection->windowsAt({inside});
        return at.empty() ? std::nullopt : std::optional(at.front());
    };
    ASSERT_TRUE(processEventsUntil([&] { return windowThere() && windowThere()->bounds->x == bounds.x; }))
        << "the window left behind is not on the screen";
    const auto window = static_cast<unsigned long>(*windowThere()->number);
    const Atom wmPid = XInternAtom(display(), "_NET_WM_PID", False);
    for (const bool namesItsProcess : {true, false}) {
        SCOPED_TRACE(namesItsProcess ? "by its _NET_WM_PID" : "by the server's client ids");
        if (!namesItsProcess) {
            XDeleteProperty(display(), window, wmPid);
            XSync(display(), False);
        }
        EXPECT_EQ(windowThere()->pid, std::nullopt);
        EXPECT_EQ(windowThere()->appID, std::nullopt);
        const SystemDesktop::PointOwner owner = desktop->pointOwners({inside}).front();
        EXPECT_TRUE(owner.window) << "it still covers what lies beneath it";
        EXPECT_EQ(owner.app, std::nullopt);
        test::X11Probe::focus(display(), window);
        EXPECT_EQ(inspection->frontmostPID(), std::nullopt);
        EXPECT_EQ(desktop->frontmost(), std::nullopt);
    }
}

// A terminal is known by what its process does, not by what it says of
// itself: xterm whose windows call themselves Firefox is a terminal, named by
// its program; a copy of xterm named "firefox" is one too (it holds the
// master side of its shell's terminal), named as a terminal, at a point and
// in front alike.
TEST_F(X11DesktopInspectionTest, ATerminalThatCallsItselfABrowserIsATerminal)
{
    auto [named, namedWindow]
        = startApp({"xterm", "-class", "Firefox", "-name", "Navigator", "-geometry", "60x20+10+10"});
    ASSERT_TRUE(named);
    auto disguised
        = test::DisguisedTerminal::start(session().displayName().toStdString(), {"-geometry", "60x20+700+10"});
    ASSERT_TRUE(disguised) << disguised.error().message.toStdString();
    const auto copyPID = static_cast<std::int32_t>((*disguised)->process().pid());
    ASSERT_TRUE(processEventsUntil([&] {
        const std::vector<WindowEntry> windows = desktop->windowList();
        return std::ranges::any_of(windows, [&](const WindowEntry& w) { return w.pid == copyPID; });
    })) << "the copy's window never came";
    const std::vector<WindowEntry> listed = desktop->windowList();
    const WindowEntry copyWindow = *std::ranges::find(listed, copyPID, &WindowEntry::pid);

    const struct {
        const char* what;
        std::int32_t pid;
        WindowEntry window;
        QString name;
    } cases[] = {
        {"xterm with Firefox's class", static_cast<std::int32_t>(named->pid()), namedWindow, QStringLiteral("xterm")},
        {"a copy of xterm named firefox", copyPID, copyWindow, QStringLiteral("firefox (terminal)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.window.ownerName, c.name) << "its windows are named as a terminal";
        test::X11Probe::focus(display(), static_cast<unsigned long>(c.window.number));
        const std::optional<AppContext> owner = desktop->owners({centre(c.window)}).front();
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->pid, c.pid);
        EXPECT_EQ(AppRules::kind(owner->bundleID), AppKind::terminal)
            << owner->bundleID.value_or(QString()).toStdString();
        EXPECT_EQ(desktop->appName(*owner), c.name);
        EXPECT_EQ(desktop->frontmost(), owner) << "in front, the same";
    }
}

// An editor whose terminal panel runs its shell in a child process (the
// panel's pty host) is a terminal while the panel is open, at a point and in
// front alike, and no longer once it is closed; the window is the editor's
// (its process the top of the tree), never the child's.
TEST_F(X11DesktopInspectionTest, AnEditorWhoseChildHoldsATerminalIsATerminalWhileItDoes)
{
    test::PtyTree editor(1);
    ASSERT_GT(editor.top(), 0);
    test::ForeignWindows foreign(session().displayName().toLocal8Bit());
    const unsigned long window = foreign.create(
        {300, 300, 400, 300}, {.pid = static_cast<std::uint32_t>(editor.top()), .className = "Code"});
    XSync(foreign.display(), False);
    const GlobalPoint inside{500, 450};
    const auto judged = [&] {
        const std::optional<AppContext> owner = desktop->owners({inside}).front();
        return owner ? AppRules::kind(owner->bundleID) : std::nullopt;
    };
    EXPECT_NE(judged(), AppKind::terminal) << "no panel open";
    EXPECT_TRUE(desktop->owners({inside}).front()) << "the editor's window is there";

    ASSERT_TRUE(editor.tell('o'));
    EXPECT_EQ(judged(), AppKind::terminal) << "the panel opened";
    const std::optional<AppContext> owner = desktop->owners({inside}).front();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->pid, editor.top());
    EXPECT_EQ(desktop->appName(*owner), QStringLiteral("nemi_system_tests (terminal)"));
    foreign.focus(window);
    EXPECT_EQ(desktop->frontmost(), owner) << "in front, the same";

    ASSERT_TRUE(editor.tell('c'));
    EXPECT_NE(judged(), AppKind::terminal) << "the panel closed";
}

TEST_F(X11DesktopInspectionTest, TheDesktopWindowsOwnerIsTheProcessThatDrawsTheIcons)
{
    const auto desktopWindow = X11DesktopWindow::open(session().displayName().toLocal8Bit());
    ASSERT_NE(desktopWindow, nullptr);
    EXPECT_EQ(desktopWindow->owner(), std::nullopt) << "a bare screen";

    test::ForeignWindows foreign(session().displayName().toLocal8Bit());
    foreign.create({0, 0, 200, 200}, {.pid = 4242, .instanceName = "icons", .className = "Icons"});
    test::ForeignWindows::Options background{.pid = 4343, .types = {"_NET_WM_WINDOW_TYPE_DESKTOP"}};
    foreign.create({0, 0, 1920, 1080}, background);
    XSync(foreign.display(), False);
    EXPECT_EQ(desktopWindow->owner(), 4343);

    std::optional<std::int32_t> held = 0;
    EXPECT_TRUE(test::returnsWhileServerHeld(session().displayName(), [&] { held = desktopWindow->owner(); }))
        << "the reading waits for the server without end";
    EXPECT_EQ(held, std::nullopt);
    EXPECT_EQ(desktopWindow->owner(), 4343) << "read again once the server is let go";
}

} // namespace
} // namespace nemi
