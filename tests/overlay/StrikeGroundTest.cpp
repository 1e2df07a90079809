#include "overlay/StrikeGround.h"

#include "core/pet/PetEngine.h"
#include "overlay/BaseEngineConfig.h"
#include "overlay/CatSlot.h"
#include "overlay/PresenceController.h"
#include "overlay/StrikeDirector.h"
#include "overlay/SurfaceFeed.h"

#include "support/platform/ManualTimers.h"
#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// Two screens side by side, each with a 60-point dock.
const ScreenDesc kLeft{1, Rect{0, 0, 1920, 1080}, Rect{0, 60, 1920, 1020}};
const ScreenDesc kRight{2, Rect{1920, 0, 1920, 1080}, Rect{1920, 60, 1920, 1020}};

// The ground over a real presence (homed on the left screen), a window feed,
// an engine and a size the test changes.
struct GroundFixture {
    GroundFixture()
        : engine(BaseEngineConfig::petConfig(), {960, 60}, screens, 1)
        , strikes(slot, {})
        , presence(slot, {.snapshot = &engine.snapshot()}, strikes, settings, timers)
    {
        engine.config().catWidth = 100;
        presence.resolveHome(screens, 50);
    }

    StrikeGround ground(std::function<std::vector<Rect>()> panels)
    {
        return StrikeGround({.presence = presence,
            .screens = screens,
            .feed = feed,
            .engine = engine,
            .size = size,
            .panels = std::move(panels)});
    }

    const std::vector<ScreenDesc> screens{kLeft, kRight};
    CatSlot slot;
    PetEngine engine;
    MemorySettingsStore settings;
    ManualTimers timers;
    StrikeDirector strikes;
    PresenceController presence;
    SurfaceFeed feed;
    CatSize size = CatSize::regular;
};

TEST(StrikeGround, TheCatLeavesItsHomeForTheUncoveredScreensAtItsSizeClearOfThePanels)
{
    GroundFixture f;
    const std::vector<Rect> panels{Rect{100, 200, 400, 300}};
    const StrikeGround ground = f.ground([&panels] { return panels; });

    const StrikeRequest request = ground.request({2500, 400});
    EXPECT_EQ(request.target, (Vec2{2500, 400}));
    EXPECT_EQ(request.feet, f.presence.home().feet);
    EXPECT_EQ(request.feet, (Vec2{960, 60})) << "the bottom centre of the first screen";
    EXPECT_EQ(request.facing, f.presence.home().facing);
    EXPECT_EQ(request.displays, f.screens);
    EXPECT_EQ(request.halfWidth, 50);
    EXPECT_EQ(request.standHeight, CatSizes::regularHeight);
    EXPECT_EQ(request.avoid, panels);
    EXPECT_FALSE(request.mid) << "the director adds the paw contacts";
}

TEST(StrikeGround, EachRequestReadsTheCoveredScreensAndTheSizeAsTheyAreThen)
{
    GroundFixture f;
    const StrikeGround ground = f.ground({});
    EXPECT_TRUE(ground.request({}).avoid.empty()) << "no panels without a source";

    f.feed.take(WindowPoll{.hiddenScreenIDs = {kRight.id}});
    f.size = CatSize::large;
    const StrikeRequest request = ground.request({});
    EXPECT_EQ(request.displays, std::vector<ScreenDesc>{kLeft}) << "a full-screen application covers the right one";
    EXPECT_EQ(request.standHeight, height(CatSize::large));
    EXPECT_GT(request.standHeight, CatSizes::regularHeight);
}

} // namespace
} // namespace nemi
