#include "core/computer/LoopDetector.h"
#include "core/computer/LoopWatch.h"
#include "core/computer/WaitSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace nemi {
namespace {

ComputerAction clickAt(std::int64_t x, std::int64_t y)
{
    return {ComputerAction::Click{ClickKind::left, PixelPoint{x, y}, {}}};
}

TEST(LoopDetector, CallsTheThirdSameStepOnTheSameScreenWithinEightALoop)
{
    LoopDetector detector;
    const ComputerAction click = clickAt(10, 20);
    EXPECT_EQ(detector.record(click, 7), LoopSignal{});
    EXPECT_EQ(detector.record(click, 7), LoopSignal{});
    EXPECT_EQ(detector.record(click, 7), LoopSignal{3});
    EXPECT_TRUE(detector.record(click, 7).isStuck());
    EXPECT_EQ(detector.record(click, 7), LoopSignal{5});

    // Another screen or another step in between does not start the count again.
    LoopDetector mixed;
    mixed.record(click, 7);
    mixed.record(click, 8);
    mixed.record(clickAt(10, 21), 7);
    EXPECT_EQ(mixed.record(click, 7), LoopSignal{});
    EXPECT_EQ(mixed.record(click, 7), LoopSignal{3});

    // Only the last eight steps count.
    LoopDetector spaced;
    spaced.record(click, 7);
    spaced.record(click, 7);
    for (int other = 0; other < 6; ++other) {
        spaced.record(clickAt(other, 0), 7);
    }
    EXPECT_EQ(spaced.record(click, 7), LoopSignal{}) << "the first of the two fell out";

    detector.reset();
    EXPECT_EQ(detector, LoopDetector{});
    EXPECT_EQ(detector.record(click, 7), LoopSignal{});
}

TEST(LoopDetector, KeysAStepByItsArgumentsInNameOrder)
{
    EXPECT_EQ(LoopDetector::key(clickAt(10, 20)), QStringLiteral(R"(action="left_click",coordinate=[10,20])"));
    EXPECT_EQ(LoopDetector::key({ComputerAction::Type{QStringLiteral("a,b")}}),
        QStringLiteral(R"(action="type",text="a,b")"));
    EXPECT_EQ(LoopDetector::key(clickAt(10, 20)), LoopDetector::key(clickAt(10, 20)));
    EXPECT_NE(LoopDetector::key(clickAt(10, 20)), LoopDetector::key(clickAt(20, 10)));
}

// A 64 x 40 screen of one grey with our window's flat fill over `rows`
// rows from the bottom, `ours` naming the cells it covers.
struct Screen {
    LumaFrame frame;
    CellMask ours;
};

Screen screenWith(std::uint8_t grey, std::int64_t rows)
{
    Screen screen{*LumaFrame::make(64, 40, QByteArray(64 * 40, static_cast<char>(grey))), CellMask::none(64, 40)};
    for (std::int64_t row = 40 - rows; row < 40; ++row) {
        for (std::int64_t column = 20; column < 44; ++column) {
            screen.frame.luma[static_cast<qsizetype>(row * 64 + column)] = static_cast<char>(94);
            screen.ours.set(column, row);
        }
    }
    return screen;
}

// Our chat bar grows a chip a step over a screen that stays the same: still
// the same screen. A change outside our windows is a new one.
TEST(LoopWatch, LeavesOutWhatOurOwnWindowsCoveredInAnyRememberedScreen)
{
    const ComputerAction click = clickAt(10, 20);
    const struct {
        const char* what;
        std::vector<Screen> screens;
        LoopSignal last;
    } cases[] = {
        {"our window growing", {screenWith(220, 4), screenWith(220, 8), screenWith(220, 12)}, LoopSignal{3}},
        {"our window shrinking", {screenWith(220, 12), screenWith(220, 8), screenWith(220, 4)}, LoopSignal{3}},
        {"our window gone", {screenWith(220, 8), screenWith(220, 8), screenWith(220, 0)}, LoopSignal{3}},
        {"the screen around it changed", {screenWith(220, 4), screenWith(220, 8), screenWith(30, 12)}, LoopSignal{}},
    };
    for (const auto& c : cases) {
        LoopWatch watch;
        LoopSignal signal;
        for (const Screen& screen : c.screens) {
            signal = watch.record(click, screen.frame, screen.ours);
        }
        EXPECT_EQ(signal, c.last) << c.what;
    }

    // The screens and masks of the last eight steps count, as the detector's.
    LoopWatch spaced;
    spaced.record(click, screenWith(220, 4).frame, screenWith(220, 4).ours);
    spaced.record(click, screenWith(220, 8).frame, screenWith(220, 8).ours);
    for (int other = 0; other < 6; ++other) {
        spaced.record(clickAt(other, 0), screenWith(220, 0).frame, CellMask::none(64, 40));
    }
    EXPECT_EQ(spaced.record(click, screenWith(220, 12).frame, screenWith(220, 12).ours), LoopSignal{})
        << "the first of the three fell out";
}

TEST(WaitSlicer, CutsAWaitOfAtMostTenSecondsIntoSlices)
{
    const auto slices = WaitSlicer::slices(0.12, 0.05);
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_DOUBLE_EQ(slices[0], 0.05);
    EXPECT_DOUBLE_EQ(slices[1], 0.05);
    EXPECT_NEAR(slices[2], 0.02, 1e-12);

    const auto capped = WaitSlicer::slices(30, 0.05);
    EXPECT_EQ(capped.size(), 200u);
    EXPECT_NEAR(std::accumulate(capped.begin(), capped.end(), 0.0), 10.0, 1e-9);
    EXPECT_EQ(WaitSlicer::slices(1, 0.0001).size(), 200u) << "a slice is at least 5 ms";
    EXPECT_EQ(WaitSlicer::slices(0.1).size(), 2u) << "0.05 s by default";
    for (const double none : {0.0, -1.0, 1e-10, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(WaitSlicer::slices(none, 0.05).empty()) << none;
    }
}

} // namespace
} // namespace nemi
