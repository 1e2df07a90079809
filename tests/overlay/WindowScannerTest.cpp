#include "overlay/WindowScanner.h"

#include "support/overlay/X11Session.h"
#include "support/platform/ManualTimers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace nemi {
namespace {

const ScreenDesc left{1, {0, 0, 1000, 800}, {0, 0, 1000, 780}};
const ScreenDesc right{2, {1000, 0, 1000, 800}, {1000, 0, 1000, 780}};
const std::vector<ScreenDesc> bothScreens{left, right};

// A scanner whose readings the test hands out, with a clock and timers it
// moves by hand. Its posted results need the application's event loop.
class WindowScannerTest : public test::X11Test {
protected:
    WindowScannerTest()
    {
        scanner = std::make_unique<WindowScanner>(
            [this](const std::vector<ScreenDesc>&, double width) {
                std::unique_lock lock(mutex);
                ++scans;
                lastWidth = width;
                released.wait(lock, [this] { return !holding; });
                return poll;
            },
            timers, [this] { return now; }, hooks());
    }

    WindowScanner::Hooks hooks()
    {
        WindowScanner::Hooks hooks;
        hooks.screens = [] { return bothScreens; };
        hooks.feet = [this] { return feet; };
        hooks.minStandWidth = [] { return 120.0; };
        hooks.applyVisibility = [this](const std::vector<ScreenDesc>&) { ++visibilityApplied; };
        hooks.pauseClock = [this](bool paused) { clockPaused = paused; };
        hooks.hide = [this] { ++hides; };
        hooks.show = [this] { ++shows; };
        return hooks;
    }

    ~WindowScannerTest() override { release(); }

    void hold()
    {
        const std::lock_guard lock(mutex);
        holding = true;
    }

    void release()
    {
        {
            const std::lock_guard lock(mutex);
            holding = false;
        }
        released.notify_all();
    }

    void answer(std::set<std::int64_t> covered)
    {
        const std::lock_guard lock(mutex);
        poll.hiddenScreenIDs = std::move(covered);
    }

    int scanCount()
    {
        const std::lock_guard lock(mutex);
        return scans;
    }

    bool finished() { return processEventsUntil([this] { return !scanner->isScanInFlight(); }); }

    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    WindowPoll poll;
    int scans = 0;
    double lastWidth = 0;

    ManualTimers timers;
    double now = 50;
    Vec2 feet{500, 0};
    int visibilityApplied = 0;
    bool clockPaused = false;
    int hides = 0;
    int shows = 0;
    std::unique_ptr<WindowScanner> scanner;
};

TEST_F(WindowScannerTest, ScansAreThrottledAndNeverOverlap)
{
    scanner->scanNow(bothScreens);
    EXPECT_EQ(scanCount(), 1);
    EXPECT_DOUBLE_EQ(lastWidth, 120);

    now += 0.05;
    scanner->scanIfDue(now, bothScreens, false);
    EXPECT_EQ(scanCount(), 1) << "0.098 s have not passed";
    hold();
    now += 0.05;
    scanner->scanIfDue(now, bothScreens, false);
    ASSERT_TRUE(scanner->isScanInFlight());

    now += 0.05;
    scanner->startScan(bothScreens);
    scanner->scanIfDue(now, bothScreens, false);
    release();
    ASSERT_TRUE(finished());
    EXPECT_EQ(scanCount(), 2) << "one scan at a time";

    now += 0.05;
    scanner->scanIfDue(now, bothScreens, false);
    ASSERT_TRUE(finished());
    EXPECT_EQ(scanCount(), 3) << "the calls made while a scan ran did not move the time of the last one";

    now += 0.2;
    scanner->scanIfDue(now, bothScreens, true);
    EXPECT_EQ(scanCount(), 3) << "a resting cat is scanned every half second";
    now += 0.3;
    scanner->scanIfDue(now, bothScreens, true);
    ASSERT_TRUE(finished());
    EXPECT_EQ(scanCount(), 4);
}

TEST_F(WindowScannerTest, TheWindowsVisibilityIsAppliedWhenTheCoveredScreensChangeOrASecondPassed)
{
    const auto scanAt = [this](double time) {
        now = time;
        scanner->startScan(bothScreens);
        return finished();
    };
    ASSERT_TRUE(scanAt(50));
    EXPECT_EQ(visibilityApplied, 1) << "the first result";
    ASSERT_TRUE(scanAt(50.5));
    EXPECT_EQ(visibilityApplied, 1) << "nothing changed within the second";
    answer({2});
    ASSERT_TRUE(scanAt(50.6));
    EXPECT_EQ(visibilityApplied, 2) << "another screen is covered";
    EXPECT_TRUE(scanner->feed().isHidden(2));
    ASSERT_TRUE(scanAt(51.6));
    EXPECT_EQ(visibilityApplied, 3) << "a second later";
    EXPECT_EQ(hides, 0) << "the cat stands on the other screen";
}

TEST_F(WindowScannerTest, FeetOnACoveredScreenHideTheCatAndASlowScanBringsItBack)
{
    answer({1});
    EXPECT_FALSE(scanner->covers(feet, bothScreens)) << "nothing read yet";
    scanner->startScan(bothScreens);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(scanner->covers({1000, 800}, bothScreens)) << "the covered screen's corner is on it";
    EXPECT_FALSE(scanner->covers({1000.5, 300}, bothScreens));
    ASSERT_TRUE(scanner->isHidden());
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(clockPaused);

    scanner->setHidden(true);
    EXPECT_EQ(hides, 1) << "hiding again only pauses the clock";
    EXPECT_EQ(timers.pending(), 1u) << "one slow scan waits";

    timers.advance(std::chrono::milliseconds(499));
    EXPECT_EQ(scanCount(), 1);
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(finished());
    EXPECT_EQ(scanCount(), 2);
    EXPECT_TRUE(scanner->isHidden());

    answer({});
    timers.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(finished());
    EXPECT_FALSE(scanner->isHidden());
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(clockPaused);
    EXPECT_EQ(timers.pending(), 0u);

    scanner->setHidden(false);
    EXPECT_EQ(shows, 1) << "showing a shown cat only resumes the clock";
}

// A list known unchanged answers on the GUI thread at once: the scan
// finishes there and then, reading nothing and waking no thread; when the
// list cannot tell, the scan reads it as before.
TEST_F(WindowScannerTest, AScanTheListAnswersAtNoWaitFinishesAtOnce)
{
    std::shared_ptr<const WindowPoll> unchanged;
    int reads = 0;
    int asked = 0;
    WindowPoll covering;
    covering.hiddenScreenIDs = {1};
    WindowScanner quick({[&](const std::vector<ScreenDesc>&, double) {
                             ++reads;
                             return WindowPoll{};
                         },
                            [&](const std::vector<ScreenDesc>&, double width) {
                                EXPECT_DOUBLE_EQ(width, 120);
                                ++asked;
                                return unchanged;
                            }},
        timers, [this] { return now; }, hooks());

    quick.startScan(bothScreens);
    EXPECT_TRUE(quick.isScanInFlight()) << "the list could not tell: it is read";
    ASSERT_TRUE(processEventsUntil([&] { return !quick.isScanInFlight(); }));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(visibilityApplied, 1);

    unchanged = std::make_shared<const WindowPoll>(covering);
    now += 0.1;
    quick.scanIfDue(now, bothScreens, false);
    EXPECT_FALSE(quick.isScanInFlight());
    EXPECT_EQ(reads, 1) << "nothing read";
    EXPECT_TRUE(quick.feed().isHidden(1)) << "the answer is taken at once";
    EXPECT_EQ(visibilityApplied, 2);
    EXPECT_TRUE(quick.isHidden()) << "the feet are on the covered screen";
    EXPECT_EQ(hides, 1);

    now += 0.05;
    quick.scanIfDue(now, bothScreens, false);
    EXPECT_EQ(asked, 2) << "a scan that finished at once still counts for the throttle";
    now += 0.05;
    quick.scanIfDue(now, bothScreens, false);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(reads, 1);
}

} // namespace
} // namespace nemi
