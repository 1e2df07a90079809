#include "core/pet/Fullscreen.h"
#include "core/pet/SurfaceDebouncer.h"
#include "core/pet/SurfaceExtractor.h"
#include "core/pet/WalkArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

constexpr double minStand = 120;

ScreenDesc surfaceScreen(std::int64_t id, Rect frame, double dockHeight = 0, double panelHeight = 0)
{
    return {id, frame, {frame.x, frame.y + dockHeight, frame.w, frame.h - dockHeight - panelHeight}};
}

WindowRecord windowRecord(std::int64_t id, Rect bounds)
{
    return {id, bounds, 0, 100, 1, QStringLiteral("App")};
}

std::vector<QString> surfaceIds(const std::vector<Surface>& surfaces)
{
    std::vector<QString> result;
    for (const Surface& surface : surfaces)
        result.push_back(surface.id);
    return result;
}

std::vector<QString> texts(std::initializer_list<const char*> values)
{
    std::vector<QString> result;
    for (const char* value : values)
        result.push_back(QString::fromUtf8(value));
    return result;
}

const std::vector<ScreenDesc> twoSideBySide = {
    surfaceScreen(1, {0, 0, 1440, 900}, 0, 25),
    surfaceScreen(2, {1440, 0, 1920, 1080}, 0, 25),
};

TEST(SurfaceExtractor, WindowAcrossTwoScreensGivesTwoPiecesAfterTheFloor)
{
    const auto surfaces = SurfaceExtractor::extract(
        {windowRecord(4711, {1000, 200, 1000, 500})}, twoSideBySide, minStand, {});
    EXPECT_EQ(surfaceIds(surfaces), texts({"floor-1+2", "4711-0", "4711-1"}));
    EXPECT_EQ(surfaces[0], (Surface{QStringLiteral("floor-1+2"), std::nullopt, 0, 0, 3360}));
    EXPECT_EQ(surfaces[1], (Surface{QStringLiteral("4711-0"), 4711, 700, 1000, 1440}));
    EXPECT_EQ(surfaces[2], (Surface{QStringLiteral("4711-1"), 4711, 700, 1440, 2000}));
}

TEST(SurfaceExtractor, WindowsThatAreNotCandidatesGiveNothingAndHideNothing)
{
    const WindowRecord back = windowRecord(1, {0, 100, 800, 400});
    const Rect frontBounds{200, 300, 300, 400};
    WindowRecord narrow = windowRecord(2, {200, 300, 119, 400});
    WindowRecord low = windowRecord(2, {200, 480, 300, 39});
    WindowRecord faint = windowRecord(2, frontBounds);
    faint.alpha = 0.09;
    WindowRecord layered = windowRecord(2, frontBounds);
    layered.layer = 25;
    WindowRecord own = windowRecord(2, frontBounds);
    own.ownerPID = 42;
    WindowRecord offScreen = windowRecord(2, {5000, 300, 300, 400});
    for (const WindowRecord& front : {narrow, low, faint, layered, own, offScreen}) {
        const auto surfaces = SurfaceExtractor::extract({front, back}, twoSideBySide, minStand, {42});
        EXPECT_EQ(surfaceIds(surfaces), texts({"floor-1+2", "1-0"})) << front.bounds.x << "," << front.bounds.w;
        EXPECT_EQ(surfaces[1].x1, 800);
    }
}

TEST(SurfaceExtractor, FrontWindowsCutEdgesStrictlyInsideThem)
{
    const WindowRecord back = windowRecord(9, {0, 100, 800, 400});
    const auto split = SurfaceExtractor::extract(
        {windowRecord(1, {300, 300, 200, 400}), back}, twoSideBySide, minStand, {});
    EXPECT_EQ(surfaceIds(split), texts({"floor-1+2", "1-0", "9-0", "9-1"}));
    EXPECT_EQ(split[2].x1, 300);
    EXPECT_EQ(split[3].x0, 500);

    const auto level = SurfaceExtractor::extract(
        {windowRecord(1, {300, 300, 200, 200}), back}, twoSideBySide, minStand, {});
    EXPECT_EQ(surfaceIds(level), texts({"floor-1+2", "1-0", "9-0"}));
    EXPECT_EQ(level[2].x1, 800);

    const auto sliver = SurfaceExtractor::extract(
        {windowRecord(1, {50, 300, 500, 400}), back}, twoSideBySide, minStand, {});
    EXPECT_EQ(surfaceIds(sliver), texts({"floor-1+2", "1-0", "9-0"}));
    EXPECT_EQ(sliver[2].x0, 550);
}

TEST(SurfaceExtractor, EdgesAboveTheVisibleTopGiveNothing)
{
    const std::vector<ScreenDesc> one = {surfaceScreen(1, {0, 0, 1440, 900}, 0, 25)};
    EXPECT_EQ(SurfaceExtractor::extract({windowRecord(3, {100, 475.5, 400, 400})}, one, minStand, {}).size(), 2u);
    EXPECT_EQ(SurfaceExtractor::extract({windowRecord(3, {100, 475.6, 400, 400})}, one, minStand, {}).size(), 1u);
    EXPECT_TRUE(SurfaceExtractor::extract({windowRecord(3, {100, 100, 400, 400})}, {}, minStand, {}).empty());
}

TEST(SurfaceExtractor, FloorsPerRowAndRun)
{
    const struct {
        const char* name;
        std::vector<ScreenDesc> screens;
        std::vector<QString> floors;
        double firstY;
    } cases[] = {
        {"side by side", {surfaceScreen(1, {0, 0, 1440, 900}), surfaceScreen(2, {1440, 0, 1920, 1080})},
            texts({"floor-1+2"}), 0},
        {"listed right to left", {surfaceScreen(2, {1440, 0, 1920, 1080}), surfaceScreen(1, {0, 0, 1440, 900})},
            texts({"floor-1+2"}), 0},
        {"lowest visible bottom wins",
            {surfaceScreen(1, {0, 0, 1440, 900}, 0.4), surfaceScreen(2, {1440, 0, 1920, 1080})}, texts({"floor-1+2"}),
            0},
        {"half a point higher", {surfaceScreen(1, {0, 0, 1440, 900}), surfaceScreen(2, {1440, 0.5, 1920, 1080})},
            texts({"floor-1", "floor-2"}), 0},
        {"gap between", {surfaceScreen(1, {0, 0, 1440, 900}), surfaceScreen(2, {1440.6, 0, 1920, 1080})},
            texts({"floor-1", "floor-2"}), 0},
        {"stacked", {surfaceScreen(1, {0, 900, 1440, 900}, 60), surfaceScreen(2, {0, 0, 1440, 900})},
            texts({"floor-1", "floor-2"}), 960},
        {"none", {}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto floors = SurfaceExtractor::floors(c.screens);
        EXPECT_EQ(surfaceIds(floors), c.floors) << c.name;
        if (!floors.empty()) {
            EXPECT_EQ(floors[0].y, c.firstY) << c.name;
        }
    }
}

Surface edge(const char* id, double y, double x0 = 0)
{
    return {QString::fromUtf8(id), 1, y, x0, x0 + 200};
}

TEST(SurfaceDebouncer, KeepsAnEdgeThroughOneMissedScan)
{
    SurfaceDebouncer debouncer;
    Surface moved = edge("1-0", 300);
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("1-0", 300), edge("2-0", 500)})), texts({"2-0", "1-0"}));
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 510)})), texts({"2-0", "1-0"}));
    EXPECT_EQ(debouncer.last().at(QStringLiteral("1-0")), edge("1-0", 300));
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 510)})), texts({"2-0"}));
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("1-0", 300), edge("2-0", 510)})), texts({"2-0", "1-0"}));
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 510)})), texts({"2-0", "1-0"}));
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 510)})), texts({"2-0"}));
}

TEST(SurfaceDebouncer, SaysWhileAMissedEdgeIsStillKept)
{
    // While an edge is kept through a missed scan, the same scan applied
    // again drops it; otherwise it gives what it gave.
    SurfaceDebouncer debouncer;
    EXPECT_FALSE(debouncer.keepsMissing());
    debouncer.apply({edge("1-0", 300), edge("2-0", 500)});
    EXPECT_FALSE(debouncer.keepsMissing());
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 500)})), texts({"2-0", "1-0"}));
    EXPECT_TRUE(debouncer.keepsMissing());
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 500)})), texts({"2-0"}));
    EXPECT_FALSE(debouncer.keepsMissing());
    EXPECT_EQ(surfaceIds(debouncer.apply({edge("2-0", 500)})), texts({"2-0"}));
}

TEST(SurfaceDebouncer, ForgetsDroppedIds)
{
    SurfaceDebouncer debouncer;
    for (int scan = 0; scan < 50; ++scan)
        debouncer.apply({edge(QStringLiteral("%1-0").arg(scan).toUtf8().constData(), 300)});
    EXPECT_LE(debouncer.missing().size(), 2u);
    EXPECT_LE(debouncer.last().size(), 2u);
}

TEST(SurfaceDebouncer, SortsHigherFirstThenLeftFirst)
{
    SurfaceDebouncer debouncer;
    const auto sorted = debouncer.apply({edge("a", 100, 50), edge("b", 300), edge("c", 100, 10), edge("c", 100, 5)});
    EXPECT_EQ(surfaceIds(sorted), texts({"b", "c", "a"}));
    EXPECT_EQ(sorted[1].x0, 5);
}

TEST(WalkArea, MergesSpansAndClampsToTheNearestRoom)
{
    const WalkArea area({surfaceScreen(1, {0, 0, 1000, 800}), surfaceScreen(2, {1000.5, 0, 1000, 900}),
                            surfaceScreen(3, {3000, 0, 1000, 700})},
        40);
    ASSERT_EQ(area.spans().size(), 2u);
    EXPECT_EQ(area.spans()[0], Interval(0, 2000.5));
    EXPECT_EQ(area.ceiling(), 892);
    EXPECT_EQ(area.clampX(10), 40);
    EXPECT_EQ(area.clampX(500), 500);
    EXPECT_EQ(area.clampX(2400), 1960.5);
    EXPECT_EQ(area.clampX(2700), 3040);
    EXPECT_TRUE(area.contains(38, 2));
    EXPECT_FALSE(area.contains(37, 2));

    const WalkArea narrow({surfaceScreen(1, {0, 0, 60, 800})}, 40);
    EXPECT_EQ(narrow.clampX(-100), 30);
    EXPECT_EQ(narrow.clampX(100), 30);

    const WalkArea empty;
    EXPECT_EQ(empty.ceiling(), -8);
    EXPECT_EQ(empty.clampX(123), 123);
    EXPECT_FALSE(empty.contains(0, 100));
}

TEST(Fullscreen, HidesOnlyScreensWhollyCoveredByAnOpaqueWindow)
{
    const std::vector<ScreenDesc> screens = {
        surfaceScreen(1, {0, 0, 1440, 900}), surfaceScreen(2, {1440, 0, 1920, 1080})};
    WindowRecord cover = windowRecord(5, {1441, -1, 1920, 1082});
    EXPECT_EQ(Fullscreen::hiddenScreenIDs({cover}, screens, {}), (std::set<std::int64_t>{2}));
    WindowRecord short3 = windowRecord(5, {1443, 0, 1917, 1080});
    WindowRecord translucent = cover;
    translucent.alpha = 0.85;
    WindowRecord own = cover;
    own.ownerPID = 7;
    WindowRecord layered = cover;
    layered.layer = 3;
    for (const WindowRecord& w : {short3, translucent, own, layered})
        EXPECT_TRUE(Fullscreen::hiddenScreenIDs({w}, screens, {7}).empty());
}

} // namespace
} // namespace nemi
