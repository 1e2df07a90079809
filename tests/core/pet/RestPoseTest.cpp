#include "core/pet/RestPoseScheduler.h"

#include <gtest/gtest.h>

#include <map>

namespace nemi {
namespace {

QString name(const char* text)
{
    return QString::fromUtf8(text);
}

RestPoseMove restMove(const char* from, const char* to)
{
    return {name(from), name(to)};
}

std::vector<QString> names(std::initializer_list<const char*> list)
{
    std::vector<QString> result;
    for (const char* item : list)
        result.push_back(name(item));
    return result;
}

TEST(RestPoseGraph, KeepsOnlyRoundTripsThroughTheHub)
{
    const RestPoseGraph graph(name("stand"),
        {{name("oneway"), RestPoseRole::lying}, {name("loaf"), RestPoseRole::lying}, {name("other"), RestPoseRole::hub},
            {name("stand"), RestPoseRole::sleep}},
        {restMove("stand", "oneway"), restMove("stand", "loaf"), restMove("loaf", "stand"), restMove("loaf", "loaf"),
            restMove("stand", "other"), restMove("other", "stand")},
        restMove("oneway", "stand"));
    EXPECT_EQ(graph.roles(), (std::map<QString, RestPoseRole>{{name("loaf"), RestPoseRole::lying},
                                 {name("stand"), RestPoseRole::hub}}));
    EXPECT_EQ(graph.moves(), (std::set<RestPoseMove>{restMove("stand", "loaf"), restMove("loaf", "stand")}));
    EXPECT_FALSE(graph.stretch().has_value());
    EXPECT_TRUE(graph.contains(name("stand")));
    EXPECT_FALSE(graph.contains(name("oneway")));
}

TEST(RestPoseGraph, RoutesAreShortestFirstFound)
{
    const RestPoseGraph graph(name("hub"),
        {{name("a"), RestPoseRole::lying}, {name("b"), RestPoseRole::lying}, {name("c"), RestPoseRole::sleep}},
        {restMove("hub", "b"), restMove("hub", "a"), restMove("a", "c"), restMove("b", "c"), restMove("c", "hub")},
        std::nullopt);
    EXPECT_EQ(graph.neighbours(name("hub")), names({"a", "b"}));
    EXPECT_EQ(graph.route(name("hub"), name("c")), names({"a", "c"}));
    EXPECT_EQ(graph.route(name("c"), name("b")), names({"hub", "b"}));
    EXPECT_EQ(graph.route(name("a"), name("a")), std::vector<QString>{});
    EXPECT_FALSE(graph.route(name("a"), name("nowhere")).has_value());
}

TEST(DailyRhythm, NightWindowAcrossMidnight)
{
    const DailyRhythm rhythm;
    const struct {
        double time;
        bool night;
    } cases[] = {{82800, true}, {10800, true}, {25200, false}, {79200, true}, {43200, false}, {-3600, true},
        {86400 + 10800, true}};
    for (const auto& c : cases)
        EXPECT_EQ(rhythm.isNight(c.time), c.night) << c.time;
    EXPECT_FALSE((DailyRhythm{3600, 3600}).isNight(3600));
    EXPECT_EQ(DailyRhythm::dayTime(QTime(23, 0, 30, 500)), 82830.5);
}

// A hub with one pose of each other role, all reachable both ways.
RestPoseGraph starGraph()
{
    return RestPoseGraph(name("stand"),
        {{name("lie"), RestPoseRole::lying}, {name("nod"), RestPoseRole::drowsy}, {name("sleep"), RestPoseRole::sleep}},
        {restMove("stand", "lie"), restMove("lie", "stand"), restMove("stand", "nod"), restMove("nod", "stand"),
            restMove("stand", "sleep"), restMove("sleep", "stand")},
        restMove("sleep", "stand"));
}

// Runs one stay at the hub to its end and returns the chosen destination.
QString destinationAfterStay(RestPoseScheduler& scheduler, double dayTime)
{
    scheduler.settle(scheduler.graph().hub());
    scheduler.step(0, dayTime, true);
    scheduler.step(10000, dayTime, true);
    return scheduler.destination();
}

TEST(RestPoseScheduler, DestinationOddsFollowTheTimeOfDay)
{
    const struct {
        double dayTime;
        std::map<QString, double> share;
    } cases[] = {
        {82800, {{name("lie"), 0.8 / 5.4}, {name("nod"), 1.6 / 5.4}, {name("sleep"), 3 / 5.4}}},
        {43200, {{name("lie"), 1 / 2.1}, {name("nod"), 1 / 2.1}, {name("sleep"), 0.1 / 2.1}}},
    };
    for (const auto& c : cases) {
        RestPoseScheduler scheduler(starGraph(), {}, 9);
        std::map<QString, int> counts;
        const int runs = 6000;
        for (int i = 0; i < runs; ++i)
            ++counts[destinationAfterStay(scheduler, c.dayTime)];
        for (const auto& [pose, share] : c.share)
            EXPECT_NEAR(counts[pose] / double(runs), share, 0.02) << pose.toStdString() << " at " << c.dayTime;
    }
}

TEST(RestPoseScheduler, StaysByRoleAndNight)
{
    RestPoseScheduler scheduler(starGraph(), {}, 4);
    scheduler.settle(name("sleep"));
    scheduler.step(0, 82800, true);
    ASSERT_TRUE(scheduler.stayLeft().has_value());
    EXPECT_GE(*scheduler.stayLeft(), 360);
    EXPECT_LE(*scheduler.stayLeft(), 1199.916);

    // Leaving the sleeping pose for another leaf passes through the hub briefly.
    scheduler.settle(name("lie"));
    scheduler.step(0, 43200, true);
    scheduler.step(10000, 43200, true);
    EXPECT_EQ(scheduler.pose(), name("stand"));
    EXPECT_TRUE(scheduler.isPassingThrough());
    scheduler.step(0, 43200, true);
    EXPECT_GE(*scheduler.stayLeft(), 8);
    EXPECT_LE(*scheduler.stayLeft(), 19.9988);
}

TEST(RestPoseScheduler, WaitsForArrivalUpToTheLimit)
{
    RestPoseScheduler scheduler(starGraph(), {}, 4);
    scheduler.step(19.99, 43200, false);
    EXPECT_FALSE(scheduler.stayLeft().has_value());
    scheduler.step(0.5, 43200, false);
    EXPECT_FALSE(scheduler.stayLeft().has_value());
    scheduler.step(0.5, 43200, false);
    EXPECT_TRUE(scheduler.stayLeft().has_value());
}

TEST(RestPoseScheduler, StretchesWhenTheNightEnds)
{
    RestPoseScheduler scheduler(starGraph(), {}, 4);
    scheduler.settle(name("sleep"));
    scheduler.step(0, 25000, true);
    EXPECT_EQ(scheduler.step(100000, 25300, true), name("stand"));
    EXPECT_EQ(scheduler.destination(), name("stand"));
}

TEST(RestPoseScheduler, HubAloneAndUnknownPoses)
{
    RestPoseScheduler lonely(RestPoseGraph(name("stand"), {}, {}, std::nullopt), {}, 1);
    EXPECT_EQ(lonely.step(10000, 0, true), name("stand"));
    EXPECT_TRUE(lonely.stayLeft().has_value());
    lonely.settle(name("nowhere"));
    EXPECT_EQ(lonely.pose(), name("stand"));
}

TEST(RestPoseScheduler, ZeroWeightsPickTheFirstByName)
{
    RestPoseSettings settings;
    settings.dayWeight = {{RestPoseRole::lying, 0}, {RestPoseRole::drowsy, 0}, {RestPoseRole::sleep, 0}};
    RestPoseScheduler scheduler(starGraph(), settings, 2);
    EXPECT_EQ(destinationAfterStay(scheduler, 43200), name("lie"));
    settings.dayWeight[RestPoseRole::sleep] = 1;
    RestPoseScheduler weighted(starGraph(), settings, 2);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(destinationAfterStay(weighted, 43200), name("sleep"));
}

} // namespace
} // namespace nemi
