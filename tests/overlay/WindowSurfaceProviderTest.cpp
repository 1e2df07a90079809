#include "overlay/WindowSurfaceProvider.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

ScreenDesc screen(std::int64_t id, Rect frame)
{
    return {id, frame, frame};
}

TEST(WindowSurfaceProviderTest, ThePrimaryHeightIsThatOfTheScreenAtTheOriginElseTheHighestTop)
{
    struct Case {
        const char* what;
        std::vector<ScreenDesc> screens;
        double height;
    };
    const std::vector<Case> cases{
        {"a screen at the origin", {screen(2, {1440, 200, 1920, 1080}), screen(1, {0, 0, 1440, 900})}, 900},
        {"none at the origin", {screen(1, {100, 0, 800, 600}), screen(2, {900, 50, 800, 700})}, 750},
        {"no screens", {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowSurfaceProvider::primaryHeight(c.screens), c.height) << c.what;
    }
}

TEST(WindowSurfaceProviderTest, APollHoldsWindowTopsOnlyAndLeavesTheOwnProcessOut)
{
    const std::vector<ScreenDesc> screens{screen(7, {0, 0, 1440, 900})};
    const std::vector<WindowRecord> windows{
        {1, {0, 0, 1440, 900}, 0, 42, 1, QStringLiteral("Own")},
        {2, {100, 100, 600, 400}, 0, 9, 1, QStringLiteral("Editor")},
    };
    const WindowPoll own = WindowSurfaceProvider::poll(windows, screens, 60, 42);
    EXPECT_EQ(own.windows, windows);
    EXPECT_TRUE(own.hiddenScreenIDs.empty()) << "the own window covers the screen but hides nothing";
    ASSERT_EQ(own.windowSurfaces.size(), 1u) << "no floors, no top of the own window";
    EXPECT_EQ(own.windowSurfaces[0].windowId, 2);
    EXPECT_EQ(own.windowSurfaces[0].y, 500);

    const WindowPoll other = WindowSurfaceProvider::poll(windows, screens, 60, 1);
    EXPECT_EQ(other.hiddenScreenIDs, std::set<std::int64_t>{7});
}

} // namespace
} // namespace nemi
