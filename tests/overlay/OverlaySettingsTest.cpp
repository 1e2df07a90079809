#include "overlay/BaseEngineConfig.h"
#include "overlay/MotionPreferences.h"
#include "overlay/SurfaceFeed.h"

#include "support/platform/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(BaseEngineConfig, EveryCallGivesTheSameBaseAndScalingACopyLeavesItAlone)
{
    EXPECT_EQ(BaseEngineConfig::petConfig(), BaseEngineConfig::petConfig());
    PetConfig copy = BaseEngineConfig::petConfig();
    copy = copy.scaled(1.5);
    EXPECT_DOUBLE_EQ(BaseEngineConfig::petConfig().catWidth, 80);
    EXPECT_DOUBLE_EQ(BaseEngineConfig::petConfig().hop.apex, 30);
    EXPECT_EQ(BaseEngineConfig::stepper().maxSubsteps(), 30);
}

TEST(MotionPreferences, TheStoredSizeIsANameOrTheNearestMultiplier)
{
    struct Case {
        QVariant stored;
        CatSize size;
    };
    const Case cases[] = {
        {QVariant(), CatSize::regular},
        {QStringLiteral("large"), CatSize::large},
        {1.3, CatSize::large},
        {1.4, CatSize::xlarge},
        {QStringLiteral("0.85"), CatSize::small},
        {QStringLiteral("huge"), CatSize::regular},
    };
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        if (c.stored.isValid()) {
            settings.setValue(QStringLiteral("catSize"), c.stored);
        }
        EXPECT_EQ(MotionPreferences(settings).catSize(), c.size) << c.stored.toString().toStdString();
    }
}

TEST(MotionPreferences, HoppingAroundFollowsTheStore)
{
    MemorySettingsStore settings;
    settings.setValue(QStringLiteral("hopAround"), true);
    const MotionPreferences preferences(settings);
    EXPECT_TRUE(preferences.hopsAround());
    settings.setValue(QStringLiteral("hopAround"), false);
    EXPECT_FALSE(preferences.hopsAround());
    settings.setValue(QStringLiteral("hopAround"), true);
    settings.remove(QStringLiteral("hopAround"));
    EXPECT_FALSE(preferences.hopsAround()) << "a removed setting is off";
}

TEST(SurfaceFeed, FloorsComeFirstAndAWindowTopMissingFromOneScanStays)
{
    const std::vector<ScreenDesc> screens{{1, {0, 0, 1000, 800}, {0, 40, 1000, 760}}};
    const Surface top{QStringLiteral("7-0"), 7, 300, 100, 400};
    SurfaceFeed feed;
    WindowPoll poll;
    poll.windowSurfaces = {top};
    poll.hiddenScreenIDs = {2};
    feed.take(poll);

    const std::vector<Surface> all = feed.surfaces(screens);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[0].windowId) << "the floor first";
    EXPECT_DOUBLE_EQ(all[0].y, 40);
    EXPECT_EQ(all[1], top);
    EXPECT_TRUE(feed.isHidden(2));
    EXPECT_FALSE(feed.isHidden(1));

    feed.take({});
    EXPECT_EQ(feed.surfaces(screens).size(), 2u) << "one scan without it keeps it";
    feed.take({});
    EXPECT_EQ(feed.surfaces(screens).size(), 1u);
    EXPECT_FALSE(feed.isHidden(2));
}

} // namespace
} // namespace nemi
