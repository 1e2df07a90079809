#include "overlay/linux/X11WindowScan.h"
#include "platform/linux/X11WindowList.h"

#include "overlay/OverlayManager.h"
#include "overlay/OverlayWindow.h"
#include "overlay/ScreenMapping.h"

#include "support/overlay/ForeignWindows.h"
#include "support/overlay/X11Session.h"
#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/platform/SteppedClock.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <unistd.h>

namespace nemi {
namespace {

using test::ForeignWindows;
using Options = ForeignWindows::Options;

// The private X screen is 1920 x 1080 and has no window manager; the tests
// play its part where they need one.
class X11WindowListTest : public test::X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        others = std::make_unique<ForeignWindows>(session().displayName().toLocal8Bit());
        ASSERT_TRUE(others->isOpen());
        list = X11WindowList::open(session().displayName().toLocal8Bit(), clock);
        ASSERT_NE(list, nullptr);
    }

    // The records of the given windows only, in the order read.
    std::vector<WindowRecord> read(const std::vector<unsigned long>& ours)
    {
        std::vector<WindowRecord> records = list->windows(1080);
        std::erase_if(records, [&](const WindowRecord& record) {
            return std::find(ours.begin(), ours.end(), static_cast<unsigned long>(record.id)) == ours.end();
        });
        return records;
    }

    static WindowRecord record(unsigned long id, Rect bounds, std::int64_t layer = 0,
        QString name = QStringLiteral("Other"), double alpha = 1, std::int64_t pid = ForeignWindows::otherPID)
    {
        return {static_cast<std::int64_t>(id), bounds, layer, pid, alpha, std::move(name)};
    }

    // Time moves only by the test's steps: a kept reading ages when a test says so.
    std::shared_ptr<test::SteppedClock> clock = std::make_shared<test::SteppedClock>();
    std::unique_ptr<ForeignWindows> others;
    std::unique_ptr<X11WindowList> list;
};

TEST_F(X11WindowListTest, WithoutAWindowManagerTheRootsViewableChildrenAreReadFrontToBack)
{
    others->setCurrentDesktop(0);
    struct Case {
        const char* what;
        unsigned long window;
        std::optional<WindowRecord> expected;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, QRect geometry, const Options& options, std::optional<Rect> bounds,
                         std::int64_t layer = 0, QString name = QStringLiteral("Other"), double alpha = 1,
                         std::int64_t pid = ForeignWindows::otherPID) {
        const unsigned long window = others->create(geometry, options);
        cases.push_back({what, window,
            bounds ? std::optional(record(window, *bounds, layer, std::move(name), alpha, pid)) : std::nullopt});
    };
    add("y flipped at the screen's height", {100, 200, 400, 300}, {.className = "Editor"},
        Rect{100, 580, 400, 300}, 0, QStringLiteral("Editor"));
    add("the border is part of the outline", {50, 60, 100, 100}, {.borderWidth = 2}, Rect{50, 916, 104, 104});
    add("not mapped", {0, 0, 300, 300}, {.mapped = false}, std::nullopt);
    add("minimised", {0, 0, 300, 300}, {.states = {"_NET_WM_STATE_HIDDEN"}}, std::nullopt);
    add("a pop-up the window manager never sees", {10, 10, 200, 100}, {.overrideRedirect = true},
        Rect{10, 970, 200, 100}, 101);
    add("a panel", {0, 1040, 1920, 40}, {.types = {"_NET_WM_WINDOW_TYPE_DOCK"}}, Rect{0, 0, 1920, 40}, 20);
    add("the desktop background", {0, 0, 1920, 1080}, {.types = {"_NET_WM_WINDOW_TYPE_DESKTOP"}}, std::nullopt);
    add("the first known type counts",
        {0, 0, 200, 200}, {.types = {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                     "_NET_WM_WINDOW_TYPE_DOCK"}},
        Rect{0, 880, 200, 200});
    add("kept above", {0, 0, 200, 200}, {.states = {"_NET_WM_STATE_ABOVE"}}, Rect{0, 880, 200, 200}, 3);
    add("kept above but full-screen", {0, 0, 200, 200},
        {.states = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN"}}, Rect{0, 880, 200, 200});
    add("half transparent", {0, 0, 200, 200}, {.opacity = 0x80000000u}, Rect{0, 880, 200, 200}, 0,
        QStringLiteral("Other"), 2147483648.0 / 4294967295.0);
    add("on another workspace", {0, 0, 200, 200}, {.desktop = 1}, std::nullopt);
    add("on every workspace", {0, 0, 200, 200}, {.desktop = 0xFFFFFFFFu}, Rect{0, 880, 200, 200});
    // Without _NET_WM_PID, the process that made the window, as the server
    // says: this one, whose connection made the windows.
    add("no pid, and a class without its second name", {0, 0, 200, 200},
        {.pid = std::nullopt, .instanceName = "xterm", .className = ""}, Rect{0, 880, 200, 200}, 0,
        QStringLiteral("xterm"), 1, getpid());
    const unsigned long leader = others->create({0, 0, 10, 10}, {.mapped = false, .className = "Leader"});
    add("no class: its client leader's", {0, 0, 200, 200},
        {.instanceName = "", .className = "", .clientLeader = leader}, Rect{0, 880, 200, 200}, 0,
        QStringLiteral("Leader"));

    // A frame of a reparenting window manager: the outline is the frame's,
    // the owner is that of the application's window inside it.
    const unsigned long frame = others->create({600, 100, 300, 200}, {.pid = std::nullopt, .className = "Frame"});
    const unsigned long client = others->create(
        {0, 20, 300, 180}, {.parent = frame, .className = "Client", .hasWMState = true});
    cases.push_back({"the application's window in a frame", client,
        record(client, Rect{600, 780, 300, 200}, 0, QStringLiteral("Client"))});

    std::vector<unsigned long> ours{frame};
    std::vector<WindowRecord> expected;
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
        ours.push_back(it->window);
        if (it->expected) {
            expected.push_back(*it->expected);
        }
    }
    const std::vector<WindowRecord> read = this->read(ours);
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto found = std::find_if(cases.begin(), cases.end(),
            [&](const Case& c) { return c.window == static_cast<unsigned long>(read[i].id); });
        EXPECT_EQ(read[i], expected[i]) << (found != cases.end() ? found->what : "a window of none of the cases");
    }

    // A server held by another client answers no one: the reading gives up
    // in its time, and reads whole again once the server is let go.
    Display* holder = XOpenDisplay(session().displayName().toLocal8Bit().constData());
    ASSERT_NE(holder, nullptr);
    XGrabServer(holder);
    XSync(holder, False);
    EXPECT_TRUE(list->windows(1080).empty());
    XUngrabServer(holder);
    XCloseDisplay(holder);
    EXPECT_EQ(this->read(ours), expected);
}

TEST_F(X11WindowListTest, AWindowManagersStackingListGivesTheOrderAndTheFrames)
{
    const unsigned long framed = others->create({100, 100, 400, 300});
    others->setCardinals(framed, "_NET_FRAME_EXTENTS", {4, 6, 28, 2});
    const unsigned long fullScreen = others->create({0, 0, 1920, 1080}, {.states = {"_NET_WM_STATE_FULLSCREEN"}});
    others->setCardinals(fullScreen, "_NET_FRAME_EXTENTS", {4, 6, 28, 2});
    const unsigned long plain = others->create({500, 500, 200, 100});
    const unsigned long unlisted = others->create({700, 700, 100, 100});
    const unsigned long gone = others->create({700, 700, 100, 100});
    others->destroy(gone);
    // Not the server's order: the window manager's list holds.
    others->setStacking({fullScreen, gone, framed, plain});

    EXPECT_EQ(list->windows(1080), (std::vector<WindowRecord>{
                                       record(plain, {500, 480, 200, 100}),
                                       record(framed, {96, 678, 410, 330}),
                                       record(fullScreen, {0, 0, 1920, 1080}),
                                   }))
        << "the unlisted window " << unlisted << " and the closed one " << gone << " are left out";

    // Open menus are not in the manager's list, but a click meets them first:
    // the global reading (y down) puts them on top, the overlay's leaves them out.
    const unsigned long menu = others->create({520, 510, 120, 200}, {.overrideRedirect = true, .className = "Menu"});
    const unsigned long closedMenu
        = others->create({0, 0, 50, 50}, {.mapped = false, .overrideRedirect = true});
    const auto described = [](unsigned long id, GlobalRect bounds, std::int64_t layer, const char* name) {
        return WindowDescription{static_cast<std::int64_t>(id), static_cast<std::int32_t>(ForeignWindows::otherPID),
            QString::fromLatin1(name), bounds, 1.0, layer};
    };
    EXPECT_EQ(list->globalWindows(), (std::vector<WindowDescription>{
                                         described(menu, {520, 510, 120, 200}, 101, "Menu"),
                                         described(plain, {500, 500, 200, 100}, 0, "Other"),
                                         described(framed, {96, 72, 410, 330}, 0, "Other"),
                                         described(fullScreen, {0, 0, 1920, 1080}, 0, "Other"),
                                     }))
        << "the unmapped menu " << closedMenu << " is left out";
    EXPECT_EQ(list->windows(1080).size(), 3u);
}

// The reading is kept between scans while the server tells of no change:
// every change another client makes must show in the very next reading.
TEST_F(X11WindowListTest, EveryChangeOfAnotherClientShowsInTheNextReading)
{
    Display* other = others->display();
    const unsigned long window = others->create({100, 100, 400, 300});
    const unsigned long frame = others->create({600, 100, 300, 200}, {.pid = std::nullopt, .className = "Frame"});
    const unsigned long client
        = others->create({0, 20, 300, 180}, {.parent = frame, .className = "Client", .hasWMState = true});
    const auto setState = [&](unsigned long id, const char* state) {
        const Atom property = XInternAtom(other, "_NET_WM_STATE", False);
        Atom value = XInternAtom(other, state, False);
        XChangeProperty(other, id, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<WindowRecord> expected;
    };
    const std::vector<Step> steps{
        {"as made", [] {}, {record(client, {600, 780, 300, 200}, 0, QStringLiteral("Client")),
                               record(window, {100, 680, 400, 300})}},
        {"moved", [&] { XMoveWindow(other, window, 150, 120); },
            {record(client, {600, 780, 300, 200}, 0, QStringLiteral("Client")), record(window, {150, 660, 400, 300})}},
        {"resized", [&] { XResizeWindow(other, window, 500, 200); },
            {record(client, {600, 780, 300, 200}, 0, QStringLiteral("Client")), record(window, {150, 760, 500, 200})}},
        {"raised", [&] { XRaiseWindow(other, window); },
            {record(window, {150, 760, 500, 200}), record(client, {600, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"the frame moved", [&] { XMoveWindow(other, frame, 700, 100); },
            {record(window, {150, 760, 500, 200}), record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"minimised", [&] { setState(window, "_NET_WM_STATE_HIDDEN"); },
            {record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"back", [&] { setState(window, "_NET_WM_STATE_ABOVE"); },
            {record(window, {150, 760, 500, 200}, 3), record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"unmapped", [&] { XUnmapWindow(other, window); },
            {record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"mapped", [&] { XMapWindow(other, window); },
            {record(window, {150, 760, 500, 200}, 3), record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"closed", [&] { XDestroyWindow(other, window); },
            {record(client, {700, 780, 300, 200}, 0, QStringLiteral("Client"))}},
        {"the window manager's list", [&] { others->setStacking({client}); },
            {record(client, {700, 780, 300, 180}, 0, QStringLiteral("Client"))}},
        {"moved in its frame", [&] { XMoveWindow(other, client, 0, 30); },
            {record(client, {700, 770, 300, 180}, 0, QStringLiteral("Client"))}},
    };
    for (const Step& step : steps) {
        step.change();
        XSync(other, False);
        EXPECT_EQ(read({window, frame, client}), step.expected) << step.what;
        EXPECT_EQ(read({window, frame, client}), step.expected) << step.what << ", read again";
    }
}

// The scan asks many times a second without waiting: it may be given the
// kept reading only while nothing changed. A question asked before a change
// may be answered before the server tells of it, so the first answer after a
// change may still give the old reading; no later one may.
TEST_F(X11WindowListTest, AReadingAtNoWaitIsTheKeptOneOnlyWhileNothingChanged)
{
    Display* other = others->display();
    const unsigned long window = others->create({100, 100, 400, 300});
    EXPECT_FALSE(list->windowsIfUnchanged(1080)) << "nothing read yet";
    const auto atNoWait = [&] {
        std::optional<std::vector<WindowRecord>> got;
        processEventsUntil([&] { return (got = list->windowsIfUnchanged(1080)).has_value(); });
        return got;
    };
    // How often, asked for a while after a change, the old reading came back.
    const auto oldReadings = [&](const std::vector<WindowRecord>& old) {
        int count = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < until) {
            count += list->windowsIfUnchanged(1080) == old ? 1 : 0;
            usleep(1000);
        }
        return count;
    };

    const std::vector<WindowRecord> before = list->windows(1080);
    EXPECT_EQ(atNoWait(), before) << "nothing changed since the reading";
    EXPECT_EQ(atNoWait(), before) << "nor since the last answer";

    XMoveWindow(other, window, 150, 120);
    XSync(other, False);
    EXPECT_LE(oldReadings(before), 1) << "the move";
    const std::vector<WindowRecord> after = list->windows(1080);
    ASSERT_NE(after, before);
    EXPECT_EQ(atNoWait(), after) << "read again after the move";

    others->setStacking({window});
    EXPECT_LE(oldReadings(after), 1) << "the window manager's list";

    list->windows(1080);
    ASSERT_TRUE(atNoWait());
    clock->advance(1.1);
    EXPECT_FALSE(list->windowsIfUnchanged(1080)) << "a reading a second old is read whole again";
}

// The windows under points are those the whole reading holds there, with
// and without a window manager's list.
TEST_F(X11WindowListTest, TheWindowsUnderPointsAreThoseOfTheWholeReadingThatHoldThem)
{
    // A frame of a window manager that puts one around its client.
    const unsigned long frame = others->create({300, 600, 200, 120}, {.pid = std::nullopt, .className = "Frame"});
    const unsigned long reparented = others->create({4, 28, 190, 90}, {.parent = frame, .className = "Inner"});
    others->setCardinals(reparented, "_NET_FRAME_EXTENTS", {4, 6, 28, 2});
    const unsigned long framed = others->create({100, 100, 400, 300}, {.borderWidth = 2});
    others->setCardinals(framed, "_NET_FRAME_EXTENTS", {4, 6, 28, 2});
    const unsigned long fullScreen = others->create({0, 0, 1920, 1080}, {.states = {"_NET_WM_STATE_FULLSCREEN"}});
    others->setCardinals(fullScreen, "_NET_FRAME_EXTENTS", {4, 6, 28, 2});
    const unsigned long hidden = others->create({350, 650, 100, 100}, {.states = {"_NET_WM_STATE_HIDDEN"}});
    others->create({320, 620, 60, 200}, {.overrideRedirect = true, .className = "Menu"});

    const auto expectTheSameWindows = [&](const char* desktop) {
        const std::vector<WindowDescription> whole = list->globalWindows();
        const auto holding = [&](const std::vector<GlobalPoint>& points) {
            std::vector<WindowDescription> held = whole;
            std::erase_if(held, [&](const WindowDescription& w) {
                return std::none_of(points.begin(), points.end(), [&](GlobalPoint p) { return holds(*w.bounds, p); });
            });
            return held;
        };
        // Within a frame that does not show or a frame that does, over a
        // minimised window, on nothing; each window's corners and the edges
        // just past it.
        std::vector<GlobalPoint> points{{-2, -2}, {302, 602}, {351, 651}, {1919, 1079}};
        for (const WindowDescription& w : whole) {
            const GlobalRect& b = *w.bounds;
            points.insert(points.end(),
                {{b.x, b.y}, {b.x + b.w - 0.5, b.y + b.h - 0.5}, {b.x + b.w, b.y}, {b.x, b.y + b.h}});
        }
        for (const GlobalPoint& point : points) {
            EXPECT_EQ(list->globalWindowsAt({point}), holding({point}))
                << desktop << ", at " << point.x << ", " << point.y;
        }
        EXPECT_EQ(list->globalWindowsAt(points), holding(points)) << desktop << ", all points at once";
        return whole;
    };

    expectTheSameWindows("without a window manager");
    others->setStacking({fullScreen, framed, hidden, reparented});
    const std::vector<WindowDescription> whole = expectTheSameWindows("with a window manager");
    const auto client = std::find_if(whole.begin(), whole.end(),
        [&](const WindowDescription& w) { return w.number == static_cast<std::int64_t>(reparented); });
    ASSERT_NE(client, whole.end());
    EXPECT_EQ(client->bounds, (GlobalRect{300, 600, 200, 120})) << "the frame's place, the client's frame around it";
}

// The reading as a click meets the windows is kept too: every change, the
// pop-ups' included, shows in the next one.
TEST_F(X11WindowListTest, EveryChangeShowsInTheNextReadingAsAClickMeetsTheWindows)
{
    Display* other = others->display();
    const unsigned long window = others->create({100, 100, 400, 300});
    others->setStacking({window});
    const unsigned long menu = others->create({120, 150, 80, 200}, {.overrideRedirect = true, .className = "Menu"});
    const auto shown = [&](unsigned long id) -> std::optional<WindowDescription> {
        const std::vector<WindowDescription> all = list->globalWindows();
        const auto found = std::find_if(all.begin(), all.end(),
            [&](const WindowDescription& w) { return w.number == static_cast<std::int64_t>(id); });
        return found != all.end() ? std::optional(*found) : std::nullopt;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<GlobalRect> menu;
        QString windowClass;
    };
    const std::vector<Step> steps{
        {"as made", [] {}, GlobalRect{120, 150, 80, 200}, QStringLiteral("Other")},
        {"the menu moved", [&] { XMoveWindow(other, menu, 140, 160); }, GlobalRect{140, 160, 80, 200},
            QStringLiteral("Other")},
        {"the window renamed",
            [&] {
                char instance[] = "renamed";
                char name[] = "Renamed";
                XClassHint hint{instance, name};
                XSetClassHint(other, window, &hint);
            },
            GlobalRect{140, 160, 80, 200}, QStringLiteral("Renamed")},
        {"the menu closed", [&] { XUnmapWindow(other, menu); }, std::nullopt, QStringLiteral("Renamed")},
        {"the menu open again", [&] { XMapWindow(other, menu); }, GlobalRect{140, 160, 80, 200},
            QStringLiteral("Renamed")},
    };
    for (const Step& step : steps) {
        step.change();
        XSync(other, False);
        for (const char* when : {"read", "read again"}) {
            const std::optional<WindowDescription> shownMenu = shown(menu);
            EXPECT_EQ(shownMenu ? shownMenu->bounds : std::nullopt, step.menu) << step.what << ", " << when;
            const std::optional<WindowDescription> shownWindow = shown(window);
            ASSERT_TRUE(shownWindow) << step.what;
            EXPECT_EQ(shownWindow->ownerName, step.windowClass) << step.what << ", " << when;
            const std::vector<WindowDescription> under = list->globalWindowsAt({{150, 200}});
            EXPECT_EQ(std::any_of(under.begin(), under.end(),
                          [&](const WindowDescription& w) { return w.number == static_cast<std::int64_t>(menu); }),
                step.menu.has_value())
                << step.what << ", " << when;
        }
    }
}

TEST_F(X11WindowListTest, TheScanFindsWindowTopsAndTheCoveredScreenButNeverItsOwnWindows)
{
    const auto scan = x11WindowScan();
    ASSERT_TRUE(scan);
    const std::vector<ScreenDesc> screens = ScreenMapping::screens();
    ASSERT_EQ(screens.size(), 1u);

    QWidget own;
    own.setGeometry(QGuiApplication::primaryScreen()->geometry());
    own.show();
    ASSERT_TRUE(processEventsUntil([&] { return own.windowHandle()->isExposed(); }));
    const auto ownId = static_cast<std::int64_t>(own.winId());

    WindowPoll poll = scan(screens, 50);
    const auto ownRecord = std::find_if(
        poll.windows.begin(), poll.windows.end(), [&](const WindowRecord& r) { return r.id == ownId; });
    ASSERT_NE(ownRecord, poll.windows.end()) << "this process's window is listed";
    EXPECT_EQ(ownRecord->ownerPID, getpid());
    EXPECT_TRUE(poll.hiddenScreenIDs.empty()) << "but covers nothing";
    EXPECT_TRUE(poll.windowSurfaces.empty()) << "and carries no cat";

    const unsigned long cover = others->create({0, 0, 1920, 1080}, {.states = {"_NET_WM_STATE_FULLSCREEN"}});
    const unsigned long ledge = others->create({200, 300, 800, 400});
    poll = scan(screens, 50);
    EXPECT_EQ(poll.hiddenScreenIDs, std::set<std::int64_t>{screens[0].id});
    ASSERT_FALSE(poll.windows.empty());
    EXPECT_EQ(poll.windows.front().id, static_cast<std::int64_t>(ledge)) << "front to back";
    const auto onLedge = std::find_if(poll.windowSurfaces.begin(), poll.windowSurfaces.end(),
        [&](const Surface& s) { return s.windowId == static_cast<std::int64_t>(ledge); });
    ASSERT_NE(onLedge, poll.windowSurfaces.end());
    EXPECT_EQ(onLedge->y, 780);
    EXPECT_EQ(onLedge->x0, 200);
    EXPECT_EQ(onLedge->x1, 1000);
    EXPECT_TRUE(std::all_of(poll.windowSurfaces.begin(), poll.windowSurfaces.end(),
        [&](const Surface& s) { return s.windowId && *s.windowId != ownId; }))
        << "window tops only, none of this process's";
    EXPECT_TRUE(std::any_of(poll.windows.begin(), poll.windows.end(),
        [&](const WindowRecord& r) { return r.id == static_cast<std::int64_t>(cover); }));
}

// The scan keeps what unchanged windows gave, but only for the same screens
// and the same narrowest top the cat stands on.
TEST_F(X11WindowListTest, TheScanOfUnchangedWindowsFollowsTheScreensAndTheNarrowestTop)
{
    const auto scan = x11WindowScan();
    ASSERT_TRUE(scan);
    const std::vector<ScreenDesc> screens = ScreenMapping::screens();
    ASSERT_EQ(screens.size(), 1u);
    const auto ledge = static_cast<std::int64_t>(others->create({200, 300, 800, 400}));
    const auto top = [&](const WindowPoll& poll) -> std::optional<double> {
        const auto found = std::find_if(poll.windowSurfaces.begin(), poll.windowSurfaces.end(),
            [&](const Surface& s) { return s.windowId == ledge; });
        return found != poll.windowSurfaces.end() ? std::optional(found->y) : std::nullopt;
    };
    EXPECT_EQ(top(scan(screens, 50)), 780);
    EXPECT_EQ(top(scan(screens, 900)), std::nullopt) << "too narrow to stand on";
    EXPECT_EQ(top(scan(screens, 50)), 780);
    std::vector<ScreenDesc> taller = screens;
    taller[0].frame.h += 100;
    taller[0].visibleFrame.h += 100;
    EXPECT_EQ(top(scan(taller, 50)), 880) << "y is flipped by the screen's height";
}

// The overlay as the program runs it, with the real window scan.
TEST_F(X11WindowListTest, TheCatHidesWhileAFullScreenWindowCoversItsScreenAndComesBackAfter)
{
    MemorySettingsStore settings;
    OverlayManager::Environment environment;
    environment.windowScan = x11WindowScan();
    test::OverlayDefaults defaults;
    OverlayManager overlay(defaults.fill(std::move(environment)), settings);
    ASSERT_TRUE(processEventsUntil([&] { return overlay.windows()[0]->isVisible(); }));
    ASSERT_FALSE(overlay.isHidden());

    const unsigned long cover = others->create({0, 0, 1920, 1080}, {.states = {"_NET_WM_STATE_FULLSCREEN"}});
    ASSERT_TRUE(processEventsUntil([&] { return overlay.isHidden(); })) << "the cat's screen is covered";
    EXPECT_FALSE(overlay.windows()[0]->isVisible());
    EXPECT_EQ(overlay.catFrame(), Rect{});

    others->destroy(cover);
    ASSERT_TRUE(processEventsUntil([&] { return !overlay.isHidden(); })) << "the window went away";
    EXPECT_TRUE(overlay.windows()[0]->isVisible());
    EXPECT_NE(overlay.catFrame(), Rect{});
}

} // namespace
} // namespace nemi
