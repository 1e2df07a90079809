#include "system/DrawnRegions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace nemi {
namespace {

TEST(DrawnRegionsTest, KeepsEachWindowsLastRegionUntilItIsForgotten)
{
    DrawnRegions regions;
    EXPECT_EQ(regions.of(7), std::nullopt) << "a window that never told";

    regions.set(7, QRegion(10, 10, 20, 20));
    regions.set(8, QRegion(0, 0, 5, 5));
    regions.set(7, QRegion(40, 10, 20, 20));
    EXPECT_EQ(regions.of(7), QRegion(40, 10, 20, 20)) << "the later region replaces the earlier";
    EXPECT_EQ(regions.of(8), QRegion(0, 0, 5, 5));

    // An empty region is known (the window draws nothing), unlike a forgotten window.
    regions.set(8, QRegion());
    EXPECT_EQ(regions.of(8), QRegion());
    regions.forget(7);
    EXPECT_EQ(regions.of(7), std::nullopt);
    EXPECT_EQ(regions.of(8), QRegion()) << "the other window is left as it was";
}

// The GUI thread tells the regions as the cat moves while a capture thread
// reads them: every read is one whole region that was told, never a mix.
TEST(DrawnRegionsTest, AReaderOnAnotherThreadSeesOnlyWholeRegionsThatWereTold)
{
    DrawnRegions regions;
    const auto catAt = [](int step) {
        QRegion cat(step, 100, 40, 60);
        return cat + QRegion(step + 10, 80, 20, 20);
    };
    constexpr int steps = 2000;
    std::atomic<bool> done = false;
    std::vector<QString> faults;
    std::thread capture([&] {
        while (!done) {
            const std::optional<QRegion> read = regions.of(1);
            if (!read) {
                continue;
            }
            const int step = read->boundingRect().left();
            if (step < 0 || step >= steps || *read != catAt(step)) {
                faults.push_back(QStringLiteral("a region never told, at %1").arg(step));
            }
            if (regions.of(2)) {
                faults.push_back(QStringLiteral("a window that never told"));
            }
        }
    });
    for (int step = 0; step < steps; ++step) {
        regions.set(1, catAt(step));
        // A window made and closed meanwhile, as the screens change.
        regions.set(3, catAt(step));
        regions.forget(3);
    }
    done = true;
    capture.join();
    EXPECT_TRUE(faults.empty()) << faults.front().toStdString();
    EXPECT_EQ(regions.of(1), catAt(steps - 1));
    EXPECT_EQ(regions.of(3), std::nullopt);
}

} // namespace
} // namespace nemi
