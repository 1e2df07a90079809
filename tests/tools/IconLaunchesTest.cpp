#include "tools/IconLaunches.h"

#include "support/platform/ManualTimers.h"

#include <gtest/gtest.h>

namespace nemi::test {
namespace {

using namespace std::chrono_literals;

// Launches on a manual clock: the queue's work and the GUI thread's both
// run on the test's timers.
class IconLaunchesTest : public ::testing::Test {
protected:
    struct Sent {
        int flight;
        IconDestination to;
        double at; // seconds after the start
    };

    IconLaunchesTest()
    {
        targets.icons = [this] { return icons; };
        targets.displays = [] { return std::vector<DisplayInfo>{{1, 1440, 900, 1, 0, 0, true}}; };
        targets.desktopFolder = QStringLiteral("/home/u/Desktop");
    }

    double elapsed() const { return std::chrono::duration<double>(timers.now() - start).count(); }

    IconLaunches::Launch launch(int flight, QStringList names, std::optional<QString> newFolder = std::nullopt)
    {
        return {flight, QSet<QString>(names.begin(), names.end()), timers.now(), std::move(newFolder), 0.2,
            [](const DesktopTargets&, const IconLaunches::Icons& shown) {
                return shown.empty() ? IconDestination::away()
                                     : IconDestination::intoFolder(
                                           QRectF(shown.back().frame.x, shown.back().frame.y, 64, 64), shown.back().name);
            }};
    }

    ManualTimers timers;
    const std::chrono::steady_clock::time_point start = timers.now();
    std::vector<DesktopIcon> icons;
    DesktopTargets targets;
    bool routerGone = false;
    std::vector<Sent> sent;
    IconLaunches launches{[this] { return routerGone ? std::nullopt : std::optional(targets); },
        [this](int flight, const IconDestination& to) { sent.push_back({flight, to, elapsed()}); }, timers,
        [this](std::chrono::milliseconds delay, std::function<void()> work) { timers.schedule(delay, std::move(work)); }};
};

TEST_F(IconLaunchesTest, ReadyFlightsLeaveTheirSpacingApartAndFlyWhereTheIconsThenShow)
{
    icons = {{QStringLiteral("Other.txt"), {10, 10, 64, 64}}};
    launches.add(launch(1, {QStringLiteral("a.txt")}));
    launches.add(launch(2, {QStringLiteral("b.txt")}));
    timers.advance(300ms);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].flight, 1);
    EXPECT_DOUBLE_EQ(sent[0].at, 0);
    EXPECT_EQ(sent[1].flight, 2);
    EXPECT_NEAR(sent[1].at, 0.2, 1e-3);
    EXPECT_EQ(sent[1].to, IconDestination::intoFolder({10, 10, 64, 64}, QStringLiteral("Other.txt")));
    EXPECT_EQ(timers.pending(), 0u) << "nothing left to look at: no more looks";

    // The spacing holds across batches too.
    launches.add(launch(3, {QStringLiteral("c.txt")}));
    timers.advance(500ms);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[2].at, 0.4, 1e-3) << "ready at 0.3 s, 0.2 s after the one before";
}

TEST_F(IconLaunchesTest, WaitsForTheFilesIconToGoAndANewFoldersIconToShowButNotForEver)
{
    // The moved file's icon still shows: it leaves 2.0 s after the lift.
    icons = {{QStringLiteral("a.txt"), {10, 10, 64, 64}}};
    launches.add(launch(1, {QStringLiteral("a.txt"), QStringLiteral("a")}));
    timers.advance(1990ms);
    EXPECT_TRUE(sent.empty());
    timers.advance(60ms);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GE(sent[0].at, IconLaunches::finderWait);
    EXPECT_LT(sent[0].at, IconLaunches::finderWait + IconLaunches::poll);

    // A new folder that never shows: 1.0 s.
    icons.clear();
    const double lifted = elapsed();
    launches.add(launch(2, {QStringLiteral("b.txt")}, QStringLiteral("/home/u/Desktop/Photos")));
    timers.advance(2000ms);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_GE(sent[1].at - lifted, IconLaunches::folderWait);
    EXPECT_LT(sent[1].at - lifted, IconLaunches::folderWait + IconLaunches::poll);
    EXPECT_EQ(sent[1].to, IconDestination::away());

    // One that shows after 0.3 s: at the next look, into its icon.
    const double liftedAgain = elapsed();
    launches.add(launch(3, {QStringLiteral("c.txt")}, QStringLiteral("/home/u/Desktop/Music")));
    timers.advance(300ms);
    icons = {{QStringLiteral("Music"), {200, 10, 64, 64}}};
    timers.advance(1000ms);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_LT(sent[2].at - liftedAgain, 0.3 + IconLaunches::poll + 1e-3);
    EXPECT_EQ(sent[2].to, IconDestination::intoFolder({200, 10, 64, 64}, QStringLiteral("Music")));
}

TEST_F(IconLaunchesTest, WithoutADesktopEveryFlightGoesAwayAtOnce)
{
    icons = {{QStringLiteral("a.txt"), {10, 10, 64, 64}}};
    routerGone = true;
    launches.add(launch(7, {QStringLiteral("a.txt")}));
    launches.add(launch(8, {QStringLiteral("b.txt")}, QStringLiteral("/home/u/Desktop/New")));
    timers.advance(0ms);
    ASSERT_EQ(sent.size(), 2u);
    for (const Sent& each : sent) {
        EXPECT_EQ(each.to, IconDestination::away());
        EXPECT_DOUBLE_EQ(each.at, 0) << "no spacing";
    }
}

} // namespace
} // namespace nemi::test
