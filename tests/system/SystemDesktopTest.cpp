#include "system/SystemDesktop.h"

#include "support/platform/CoreApplication.h"
#include "support/platform/FakeDesktopInspection.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>

namespace nemi {
namespace {

using test::FakeDesktopInspection;

constexpr std::int32_t own = FakeDesktopInspection::ownProcess;

WindowDescription windowDescription(
    std::int64_t number, std::int32_t pid, GlobalRect bounds, double alpha = 1, std::int64_t layer = 0)
{
    // Only some of the apps have an id.
    const std::optional<QString> id = pid == 10 ? std::optional(QStringLiteral("org.example.ten")) : std::nullopt;
    return {number, pid, QStringLiteral("App %1").arg(pid), bounds, alpha, layer, id};
}

std::optional<std::int32_t> pidOf(const std::optional<AppContext>& context)
{
    return context ? context->pid : std::nullopt;
}

class SystemDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::coreApplication();
        fake->displayList = {{1, 1440, 900, 2, 0, 0, true}, {2, 1280, 800, 1, 1440, 0, false}};
        fake->ids = {{10, QStringLiteral("org.example.ten")}, {own, QStringLiteral("com.nemi.store")}};
    }

    std::shared_ptr<FakeDesktopInspection> fake = std::make_shared<FakeDesktopInspection>();
    SystemDesktop desktop{fake};
};

TEST_F(SystemDesktopTest, AWindowOwnsAPointWhenItIsShownThereAndTakesTheClick)
{
    fake->windowList = {
        windowDescription(1, 11, {0, 0, 100, 100}, 0.04), // too faint to see
        windowDescription(2, 12, {0, 0, 0, 100}),         // no width
        windowDescription(3, 13, {200, 0, 100, 100}, 0.05),
        windowDescription(4, own, {400, 0, 100, 100}), // the cat's overlay: lets clicks through
        windowDescription(5, own, {600, 0, 100, 100}), // a window of ours that takes clicks
        windowDescription(6, 14, {50, 50, 50, 50}, std::numeric_limits<double>::quiet_NaN()),
        // Windows whose process the desktop cannot tell still cover what
        // lies beneath them: one with an app id, and one with nothing.
        {7, std::nullopt, QStringLiteral("Leader"), GlobalRect{800, 0, 100, 100}, 1, 0,
            QStringLiteral("org.example.leader")},
        {9, std::nullopt, std::nullopt, GlobalRect{900, 0, 200, 100}, 1, 0},
        windowDescription(8, 10, {0, 0, 1000, 1000}, 1, 25), // a layer of its own counts like any
    };
    fake->clickable = {5};
    const struct {
        GlobalPoint point;
        std::optional<std::int32_t> owner;
        bool window = true;
    } cases[] = {
        {{50, 50}, 10},
        {{200, 0}, 13}, // the left and top edges belong to the window
        {{299.9, 99.9}, 13},
        {{300, 50}, 10}, // the right edge belongs to the window beneath
        {{250, 100}, 10}, // so does the bottom edge
        {{450, 50}, 10},
        {{650, 50}, own},
        {{850, 50}, std::nullopt}, // named by its app id alone
        {{950, 50}, std::nullopt}, // a window, but no app can be told: not the one beneath
        {{1500, 50}, std::nullopt, false},
    };
    std::vector<GlobalPoint> points;
    for (const auto& c : cases) {
        points.push_back(c.point);
    }
    const std::vector<SystemDesktop::PointOwner> found = desktop.pointOwners(points);
    ASSERT_EQ(found.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(pidOf(found[i].app), cases[i].owner) << points[i].x << ", " << points[i].y;
        EXPECT_EQ(found[i].window, cases[i].window) << points[i].x << ", " << points[i].y;
    }
    EXPECT_EQ(found[0].app, (AppContext{QStringLiteral("org.example.ten"), 10, std::nullopt}));
    EXPECT_EQ(found[1].app, (AppContext{std::nullopt, 13, std::nullopt})) << "a process without an app has no id";
    EXPECT_EQ(found[7].app, (AppContext{QStringLiteral("org.example.leader"), std::nullopt, std::nullopt}));
    EXPECT_EQ(found[8].app, std::nullopt);
    EXPECT_EQ(fake->windowReads, 1) << "one reading for every point";

    EXPECT_TRUE(desktop.owners({}).empty());
    EXPECT_EQ(fake->windowReads, 1) << "no points, nothing read";

    fake->clickable.clear();
    EXPECT_EQ(pidOf(desktop.owners({{650, 50}}).front()), 10) << "none of ours takes clicks";
}

TEST_F(SystemDesktopTest, WhileTheGuiThreadIsBusyThisProgramsWindowsCountLikeAnyOther)
{
    fake->windowList = {windowDescription(4, own, {0, 0, 100, 100}), windowDescription(8, 10, {0, 0, 1000, 1000})};
    fake->clickable = {};
    // Asked from the executor while the GUI thread is blocked 0.5 s, and then
    // while it is free.
    auto busy = std::async(std::launch::async, [&] { return desktop.owners({{50, 50}}); });
    QThread::msleep(500);
    EXPECT_EQ(pidOf(busy.get().front()), own);
    auto free = std::async(std::launch::async, [&] { return desktop.owners({{50, 50}}); });
    while (free.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pidOf(free.get().front()), 10);
    // The late answer to the first question is dropped without harm.
    QCoreApplication::processEvents();
    EXPECT_EQ(pidOf(desktop.owners({{50, 50}}).front()), 10) << "on the GUI thread itself it runs at once";
}

TEST_F(SystemDesktopTest, PrefersTheFrontAppsDisplayThenThePointersThenTheMainOne)
{
    fake->windowList = {
        windowDescription(1, 20, {1500, 100, 100, 100}, 0.04), // too faint
        windowDescription(2, 20, {1500, 100, 100, 100}, 1, 3), // floating
        windowDescription(3, 20, {1300, 0, 300, 100}),         // its centre (1450, 50) is on display 2
        windowDescription(4, 21, {-500, 0, 100, 100}),         // off every display
        windowDescription(5, 22, {1500, 100, 100, 100}, 0.02),
    };
    const struct {
        std::optional<std::int32_t> front;
        GlobalPoint pointer;
        std::optional<std::int64_t> display;
    } cases[] = {
        {20, {10, 10}, 2},
        {21, {10, 10}, 1},
        {22, {1500, 10}, 2}, // only faint windows: the pointer's display
        {std::nullopt, {1500, 10}, 2},
        {99, {-10, -10}, 1}, // nothing else: the main display
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop.preferredDisplay(c.front, c.pointer), c.display) << c.front.value_or(0);
    }
    fake->displayList[0].main = false;
    fake->displayList[1].main = true;
    EXPECT_EQ(desktop.preferredDisplay(std::nullopt, {-10, -10}), 2);
    fake->displayList.clear();
    EXPECT_EQ(desktop.preferredDisplay(20, {10, 10}), std::nullopt);
}

TEST_F(SystemDesktopTest, NamesAppsByProcessThenByIdAndActivatesOnlyAProcess)
{
    fake->namesByPID = {{10, QStringLiteral("Ten")}};
    fake->namesByID = {{QStringLiteral("org.example.ten"), QStringLiteral("Ten by id")},
        {QStringLiteral("org.example.gone"), QStringLiteral("Gone")}};
    EXPECT_EQ(desktop.app(0), std::nullopt);
    EXPECT_EQ(desktop.app(-3), std::nullopt);
    EXPECT_EQ(desktop.app(77), (AppContext{std::nullopt, 77, std::nullopt}));
    EXPECT_EQ(desktop.appName(*desktop.app(10)), QStringLiteral("Ten"));
    EXPECT_EQ(desktop.appName({QStringLiteral("org.example.gone"), 55, std::nullopt}), QStringLiteral("Gone"));
    EXPECT_EQ(desktop.appName({}), std::nullopt);

    EXPECT_EQ(desktop.frontmost(), std::nullopt);
    fake->front = 10;
    EXPECT_EQ(desktop.frontmost(), (AppContext{QStringLiteral("org.example.ten"), 10, std::nullopt}));

    desktop.activate({QStringLiteral("org.example.ten"), std::nullopt, std::nullopt});
    desktop.activate(*desktop.app(10));
    EXPECT_EQ(fake->activated, std::vector<std::int32_t>{10});
}

// The chat bar or a card holds the keyboard: the desktop names this program
// in front (or, under openbox, no app), yet the app the person was using is
// the one in front for computer use.
TEST_F(SystemDesktopTest, WhileOurWindowHoldsTheKeyboardThePersonsAppIsInFront)
{
    const GlobalRect area{0, 0, 400, 300};
    const std::vector<WindowDescription> windows{
        windowDescription(1, own, area), // the chat bar, over everything
        windowDescription(2, 12, area, 1, 101), // a pop-up menu of another app
        windowDescription(3, 13, area, 0), // a window nobody can see
        windowDescription(4, 11, area),
        windowDescription(5, 10, area),
    };
    const struct {
        const char* what;
        std::optional<std::int32_t> reported;
        bool ownKeyboard;
        std::vector<WindowDescription> windows;
        std::optional<std::int32_t> front;
    } steps[] = {
        {"the person's app in front", 10, false, windows, 10},
        {"the chat bar takes the keyboard: the app they were using", own, true, windows, 10},
        {"openbox makes no window active for the chat bar", std::nullopt, true, windows, 10},
        {"our home window in front", own, false, windows, 10},
        {"their app's window closed: the topmost other app's", std::nullopt, true,
            {windows[0], windows[1], windows[2], windows[3]}, 11},
        {"nothing else shown", own, true, {windows[0], windows[2]}, std::nullopt},
        {"the bare desktop in front, not for our sake", std::nullopt, false, windows, std::nullopt},
        {"another app in front again", 11, true, windows, 11},
        {"the chat bar once more: the last app in front", own, true, windows, 11},
    };
    for (const auto& step : steps) {
        fake->front = step.reported;
        fake->holdsFocus = step.ownKeyboard;
        fake->windowList = step.windows;
        EXPECT_EQ(pidOf(desktop.frontmost()), step.front) << step.what;
    }
}

TEST(WindowEntry, IsMadeOnlyFromAWindowWithANumberAndBounds)
{
    const WindowDescription full{
        5, 9, QStringLiteral("Nine"), GlobalRect{10, 20, -30, -40}, 0.5, 3, QStringLiteral("org.example.nine")};
    EXPECT_EQ(WindowEntry::from(full),
        (WindowEntry{5, 9, QStringLiteral("Nine"), {10, 20, 30, 40}, 0.5, 3, QStringLiteral("org.example.nine")}));
    EXPECT_EQ(WindowEntry::from({5, 9, std::nullopt, GlobalRect{}, std::nullopt, std::nullopt, std::nullopt}),
        (WindowEntry{5, 9, QString(), {}, 1, 0, std::nullopt}));
    EXPECT_EQ(WindowEntry::from({5, std::nullopt, std::nullopt, GlobalRect{}, std::nullopt, std::nullopt, std::nullopt}),
        (WindowEntry{5, 0, QString(), {}, 1, 0, std::nullopt}))
        << "a window whose process is not told still covers what is beneath it";
    const std::function<void(WindowDescription&)> removals[] = {
        [](WindowDescription& d) { d.number.reset(); },
        [](WindowDescription& d) { d.bounds.reset(); },
    };
    for (const auto& remove : removals) {
        WindowDescription missing = full;
        remove(missing);
        EXPECT_EQ(WindowEntry::from(missing), std::nullopt);
    }
}

} // namespace
} // namespace nemi
