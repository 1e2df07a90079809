#include "overlay/BattedSceneRules.h"

#include <gtest/gtest.h>

#include <set>

namespace nemi {
namespace {

struct SceneFixture {
    std::vector<bool> stays;
    BattedSceneRules rules{[this](bool s) { stays.push_back(s); }};
    std::set<int> waiting;

    BattedSceneRules::Now at(double time, bool hidden = false, bool physical = false)
    {
        return {time, hidden, physical, [this](int flight) { return waiting.contains(flight); }};
    }
};

TEST(BattedSceneRulesTest, EveryChangeTellsTheRendererWhetherToStayInPose)
{
    SceneFixture f;
    f.rules.open(3);
    f.rules.noteLift(1, 2.0);
    f.rules.markWorkDone(4);
    f.rules.markWorkDone(3);
    f.rules.dropFor(4);
    f.rules.dropFor(3);
    f.rules.noteLift(2, 3.0);
    EXPECT_EQ(f.stays, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(f.rules.scene(), std::nullopt);

    f.rules.open(5);
    f.rules.noteLift(7, 1.5);
    EXPECT_EQ(f.rules.scene(), (BattedScene{5, {7}, 1.5, false}));
    f.rules.open(6);
    EXPECT_EQ(f.rules.scene(), (BattedScene{6, {}, 0, false}));
    f.rules.drop();
    EXPECT_EQ(f.stays.back(), false);
}

TEST(BattedSceneRulesTest, ASceneEndsWhenItsIconsAreLaunchedAndTheWorkIsDoneOrTheWaitIsOver)
{
    struct Case {
        const char* name;
        bool lifted;
        bool waiting;
        bool workDone;
        double time;
        bool hidden;
        bool physical;
        bool stays;
    };
    const Case cases[] = {
        {"nothing lifted", false, false, false, 0.1, false, false, false},
        {"icon waits to fly", true, true, true, 9.0, false, false, true},
        {"launched, work done", true, false, true, 1.1, false, false, false},
        {"launched, work running", true, false, false, 4.99, false, false, true},
        {"launched, work running 4 s after the lift", true, false, false, 5.0, false, false, false},
        {"hidden", true, true, false, 1.1, true, false, false},
        {"picked up", true, true, false, 1.1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        f.rules.open(1);
        if (c.lifted) {
            f.rules.noteLift(10, 1.0);
        }
        if (c.waiting) {
            f.waiting.insert(10);
        }
        if (c.workDone) {
            f.rules.markWorkDone(1);
        }
        f.rules.endIfOver(f.at(c.time, c.hidden, c.physical));
        EXPECT_EQ(f.rules.scene().has_value(), c.stays);
        EXPECT_EQ(f.stays.back(), c.stays);
    }
}

} // namespace
} // namespace nemi
