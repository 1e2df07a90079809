#include "core/clips/ClipLibrary.h"

#include "support/TestText.h"
#include "support/clips/TestPack.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

using nemi::test::q;

// A library of the named movies (without extension) and the manifest JSON;
// every movie is 1.5 s long.
ClipLibrary queriesPack(const std::vector<const char*>& names, const char* manifestJson = "{}")
{
    auto manifest = ClipManifest::decode(QByteArray(manifestJson));
    EXPECT_TRUE(manifest.has_value()) << manifestJson;
    return test::pack(names, manifest.value_or(ClipManifest{}), 1.5);
}

std::vector<QString> clipNames(const std::vector<Clip>& clips)
{
    std::vector<QString> out;
    for (const Clip& clip : clips) {
        out.push_back(clip.name);
    }
    return out;
}

std::vector<QString> clipNames(const std::optional<std::vector<Clip>>& clips)
{
    return clips ? clipNames(*clips) : std::vector<QString>{q("(none)")};
}

QString nameOf(const std::optional<Clip>& clip)
{
    return clip ? clip->name : q("(none)");
}

const Clip& named(const ClipLibrary& library, const char* name)
{
    for (const Clip& clip : library.clips()) {
        if (clip.name == q(name)) {
            return clip;
        }
    }
    ADD_FAILURE() << "no clip " << name;
    return library.clips().front();
}

TEST(ClipQueries, EntriesAreFoundByStemBeforeName)
{
    const auto both = queriesPack(
        {"01-Idle-Sit"}, R"({"clips": {"idle-sit": {"weight": 1}, "01-Idle-Sit": {"weight": 2}}})");
    EXPECT_EQ(both.override(both.clips()[0])->weight, 1.0);
    const auto nameOnly = queriesPack({"01-Idle-Sit"}, R"({"clips": {"01-Idle-Sit": {"weight": 2}}})");
    EXPECT_EQ(nameOnly.override(nameOnly.clips()[0])->weight, 2.0);
    const auto none = queriesPack({"01-Idle-Sit"});
    EXPECT_EQ(none.override(none.clips()[0]), nullptr);
}

TEST(ClipQueries, IdleLoopsFollowTheirRole)
{
    const std::vector<const char*> loops{"idle-sit", "idle-sit-look", "idle-sit-blink"};
    EXPECT_EQ(clipNames(queriesPack(loops).idleLoops(q("sit"))), (std::vector<QString>{q("idle-sit")}));
    EXPECT_EQ(clipNames(queriesPack(loops, R"({"clips": {"idle-sit-blink": {"role": "idle"}}})").idleLoops(q("sit"))),
        (std::vector<QString>{q("idle-sit"), q("idle-sit-blink")}));
    EXPECT_TRUE(queriesPack(loops, R"({"clips": {"idle-sit": {"role": "gesture"}}})").idleLoops(q("sit")).empty());
}

TEST(ClipQueries, EntryLoopTakesTheHeaviestWorkingIdleLoop)
{
    const std::vector<const char*> loops{"idle-sit", "idle-sit-b", "idle-sit-c"};
    const auto weighted = queriesPack(loops, R"({"clips": {"idle-sit-b": {"role": "idle", "weight": 2},
        "idle-sit-c": {"role": "idle", "weight": 2}}})");
    EXPECT_EQ(nameOf(weighted.entryLoop(q("sit"), {})), q("idle-sit-b"));
    EXPECT_EQ(nameOf(weighted.entryLoop(q("sit"), {q("idle-sit-b")})), q("idle-sit-c"));
    EXPECT_FALSE(weighted.entryLoop(q("sit"), {q("idle-sit"), q("idle-sit-b"), q("idle-sit-c")}).has_value());

    const auto zeroes = queriesPack(loops, R"({"clips": {"idle-sit": {"weight": 0}, "idle-sit-b": {"role": "idle",
        "weight": -1}, "idle-sit-c": {"role": "idle"}}})");
    EXPECT_EQ(nameOf(zeroes.entryLoop(q("sit"), {})), q("idle-sit-c"));
    EXPECT_EQ(nameOf(queriesPack(loops).entryLoop(q("sit"), {})), q("idle-sit"));
}

TEST(ClipQueries, LoopsJumpsAndActsByName)
{
    const auto lib = queriesPack({"idle-sit", "idle-sit-look-left", "jump-land-2", "jump-land", "act-stand-hit-mid",
        "act-sit-wave", "act-stand-wave", "tr-sit-to-stand"});
    EXPECT_EQ(nameOf(lib.loop(q("sit"), q("look"))), q("idle-sit-look-left"));
    EXPECT_EQ(nameOf(lib.loop(q("sit"), q("purr"))), q("idle-sit"));
    EXPECT_EQ(nameOf(lib.loop(q("sit"), std::nullopt)), q("idle-sit"));
    EXPECT_FALSE(lib.loop(q("loaf"), std::nullopt).has_value());
    EXPECT_EQ(nameOf(lib.jump(JumpRole::land)), q("jump-land-2"));
    EXPECT_FALSE(lib.jump(JumpRole::air).has_value());

    for (const char* name : {"act-stand-hit-mid", "ACT-Stand-Hit-Mid", "Stand-Hit-Mid", "stand-hit-mid", "hit-mid"}) {
        EXPECT_EQ(nameOf(lib.act(q(name))), q("act-stand-hit-mid")) << name;
    }
    EXPECT_FALSE(lib.act(q("wave")).has_value());
    EXPECT_EQ(nameOf(lib.act(q("sit-wave"))), q("act-sit-wave"));
    EXPECT_TRUE(lib.canStrike());
    EXPECT_TRUE(queriesPack({"idle-sit", "act-stand-hit-low"}).canStrike());
    EXPECT_FALSE(queriesPack({"idle-sit", "act-stand-hit-high"}).canStrike());
}

TEST(ClipQueries, GaitsAndWhereTheyStop)
{
    const auto lib = queriesPack({"idle-stand", "loop-walk", "tr-walk-to-run", "tr-walk-to-stand", "tr-stand-to-walk"});
    EXPECT_TRUE(lib.hasGait());
    EXPECT_EQ(lib.standingPose(q("walk")), q("stand"));
    EXPECT_FALSE(lib.standingPose(q("sit")).has_value());
    EXPECT_FALSE(lib.standingPose(q("run")).has_value());
    EXPECT_FALSE(queriesPack({"idle-stand", "tr-stand-to-walk"}).hasGait());
}

TEST(ClipQueries, PathsAreShortestInTheFixedOrder)
{
    EXPECT_EQ(clipNames(queriesPack({"idle-sit"}).path(q("sit"), q("sit"))), std::vector<QString>{});
    const std::vector<const char*> twoSteps{"idle-sit", "tr-sit-to-stand", "tr-stand-to-walk"};
    EXPECT_EQ(clipNames(queriesPack(twoSteps).path(q("sit"), q("walk"))),
        (std::vector<QString>{q("tr-sit-to-stand"), q("tr-stand-to-walk")}));
    EXPECT_EQ(clipNames(queriesPack({"idle-sit", "tr-sit-to-stand", "tr-stand-to-walk", "tr-sit-to-walk"})
                            .path(q("sit"), q("walk"))),
        (std::vector<QString>{q("tr-sit-to-walk")}));
    // Library order decides between equally short chains: the loaf chain is listed first.
    EXPECT_EQ(clipNames(queriesPack(
                  {"idle-sit", "01-tr-sit-to-loaf", "02-tr-loaf-to-walk", "tr-sit-to-stand", "tr-stand-to-walk"})
                            .path(q("sit"), q("walk"))),
        (std::vector<QString>{q("01-tr-sit-to-loaf"), q("02-tr-loaf-to-walk")}));
    EXPECT_FALSE(
        queriesPack({"idle-sit", "tr-stand-to-sit", "tr-sit-to-sit-slow"}).path(q("sit"), q("stand")).has_value());
}

TEST(ClipQueries, RestPoseGraphAroundTheIdlePose)
{
    const std::vector<const char*> files{"idle-loaf", "idle-curled", "idle-sphinx", "tr-loaf-to-curled",
        "tr-curled-to-loaf", "tr-loaf-to-sphinx", "tr-sphinx-to-loaf", "tr-curled-to-stretch", "idle-stretch"};
    const auto lib = queriesPack(files);
    const auto graph = lib.restPoseGraph({});
    ASSERT_TRUE(graph.has_value());
    EXPECT_EQ(graph->hub(), q("loaf"));
    EXPECT_EQ(graph->role(q("curled")), RestPoseRole::sleep);
    EXPECT_EQ(graph->role(q("sphinx")), RestPoseRole::lying);
    EXPECT_EQ(graph->role(q("loaf")), RestPoseRole::hub);
    EXPECT_FALSE(graph->contains(q("stretch")));

    const auto failedCurled = lib.restPoseGraph({q("idle-curled")});
    ASSERT_TRUE(failedCurled.has_value());
    EXPECT_FALSE(failedCurled->contains(q("curled")));
    EXPECT_FALSE(failedCurled->stretch().has_value());

    const auto drowsy = queriesPack({"idle-sit", "idle-loaf", "idle-curled", "tr-sit-to-loaf", "tr-loaf-to-sit",
        "tr-sit-to-curled", "tr-curled-to-sit"});
    const auto withDrowsy = drowsy.restPoseGraph({});
    EXPECT_EQ(withDrowsy->role(q("loaf")), RestPoseRole::drowsy);
    EXPECT_EQ(withDrowsy->role(q("curled")), RestPoseRole::sleep);
    EXPECT_EQ(withDrowsy->stretch(), (RestPoseMove{q("curled"), q("sit")}));
    EXPECT_FALSE(queriesPack({"tr-a-to-b"}).restPoseGraph({}).has_value());
}

TEST(ClipQueries, PerClipReadingsAreCheckedBeforeUse)
{
    const auto lib = queriesPack(
        {"idle-sit", "act-sit-a", "act-sit-b", "act-sit-c", "act-sit-d", "act-sit-e"}, R"({"clips": {
        "act-sit-a": {"contact": {"frame": 4, "x": 1.5, "y": 2, "hold": [3, 5], "release": 6, "reach": "low"},
                      "footPlant": [7, -1, 3, 7], "carry": {"speed": 120, "seconds": 0.25}},
        "act-sit-b": {"contact": {"frame": 4, "x": 1, "y": 2, "hold": [5, 3], "release": 6, "reach": "low"},
                      "carry": {"speed": 0, "seconds": 1}},
        "act-sit-c": {"contact": {"frame": 4, "x": 1, "y": 2, "hold": [4], "release": 6, "reach": "low"},
                      "carry": {"speed": 1e308, "seconds": -1}},
        "act-sit-d": {"contact": {"frame": 4, "x": 1, "y": 2, "hold": [4, 4], "release": 6, "reach": "LOW"}}}})");
    EXPECT_EQ(lib.contact(named(lib, "act-sit-a")),
        (PawContact{4, Vec2{1.5, 2}, FrameRange{3, 5}, 6, Reach::low}));
    for (const char* unusable : {"act-sit-b", "act-sit-c", "act-sit-d", "act-sit-e"}) {
        EXPECT_FALSE(lib.contact(named(lib, unusable)).has_value()) << unusable;
        EXPECT_FALSE(lib.carry(named(lib, unusable)).has_value()) << unusable;
        EXPECT_TRUE(lib.footPlant(named(lib, unusable)).empty()) << unusable;
    }
    EXPECT_EQ(lib.footPlant(named(lib, "act-sit-a")), (std::vector<std::int64_t>{3, 7}));
    EXPECT_EQ(lib.carry(named(lib, "act-sit-a")), (ClipCarry{120, 0.25}));
}

TEST(ClipQueries, OffsetsMoveBetweenTheRestWindows)
{
    const auto lib = queriesPack({"idle-a", "idle-b", "idle-c", "idle-d"}, R"({"clips": {
        "idle-a": {"offset": [0, 0], "offsetEnd": [10, 0], "rest": [[0, 2], [8, 9]]},
        "idle-b": {"offset": [0, 0], "offsetEnd": [10, 0], "rest": [[0, 9]]},
        "idle-c": {"offset": [3, 4], "rest": [[0, 2]]},
        "idle-d": {"offset": [0, 0, 1], "offsetEnd": [10, 20]}}})");
    const Clip& moving = named(lib, "idle-a");
    for (std::int64_t frame : {0, 1, 2}) {
        EXPECT_EQ(lib.offset(moving, frame, 10), (Vec2{0, 0})) << frame;
    }
    EXPECT_EQ(lib.offset(moving, 5, 10), (Vec2{5, 0}));
    EXPECT_EQ(lib.offset(moving, 8, 10), (Vec2{10, 0}));
    EXPECT_EQ(lib.offset(moving, 9, 10), (Vec2{10, 0}));
    EXPECT_EQ(lib.offset(named(lib, "idle-b"), 3, 10), (Vec2{10, 0}));
    EXPECT_EQ(lib.offset(named(lib, "idle-c"), 7, 10), (Vec2{3, 4}));
    EXPECT_EQ(lib.offset(named(lib, "idle-d"), 0, 11), (Vec2{0, 0}));
    EXPECT_EQ(lib.offset(named(lib, "idle-d"), 10, 11), (Vec2{10, 20}));
    EXPECT_EQ(lib.offset(moving, 5, 1), (Vec2{0, 0}));
}

TEST(ClipQueries, SecondsToExit)
{
    const auto lib = queriesPack({"idle-sit", "act-sit-a", "idle-sit-b", "act-sit-c", "tr-sit-to-stand", "idle-sit-e",
                                     "idle-sit-f", "idle-sit-g"},
        R"({"transitionSpeed": 0.5, "clips": {
        "idle-sit": {"rest": [[0, 1], [6, 7]], "speed": 2},
        "act-sit-a": {"rest": [[0, 3]], "speed": 2},
        "idle-sit-b": {"rest": [[0, 3]], "speed": 2},
        "act-sit-c": {"rest": [[0, 1], [12, 13]], "speed": 0},
        "tr-sit-to-stand": {"rest": [[0, 1], [12, 13]], "speed": 2},
        "idle-sit-e": {"rest": [[], []]},
        "idle-sit-f": {"rest": [[3, 1]]},
        "idle-sit-g": {"rest": [[0, 1], [5, 9223372036854775807]]}}})");
    EXPECT_DOUBLE_EQ(*lib.secondsToExit(named(lib, "idle-sit"), 24), 0.125);
    EXPECT_DOUBLE_EQ(*lib.secondsToExit(named(lib, "act-sit-a"), 24), 0.75);
    EXPECT_FALSE(lib.secondsToExit(named(lib, "idle-sit-b"), 24).has_value());
    EXPECT_DOUBLE_EQ(*lib.secondsToExit(named(lib, "act-sit-c"), 24), 12.0 / 24 / 0.1);
    EXPECT_DOUBLE_EQ(*lib.secondsToExit(named(lib, "tr-sit-to-stand"), 24), 12.0 / 24);
    EXPECT_FALSE(lib.secondsToExit(named(lib, "idle-sit-e"), 24).has_value());
    EXPECT_FALSE(lib.secondsToExit(named(lib, "idle-sit-f"), 24).has_value());
    EXPECT_DOUBLE_EQ(*lib.secondsToExit(named(lib, "idle-sit-g"), 24), 5.0 / 24);
}

TEST(ClipQueries, FootfallWaitIsTheLongestGapOfTheCycle)
{
    const auto wait = [](const char* entry) {
        const QByteArray json = QByteArray(R"({"clips": {"loop-walk": )") + entry + "}}";
        return queriesPack({"loop-walk", "loop-walk-fast"}, json.constData()).footfallWait(q("walk"), 24);
    };
    EXPECT_DOUBLE_EQ(*wait(R"({"period": 12, "rest": [[0, 1], [6, 7]]})"), 4.0 / 24);
    EXPECT_DOUBLE_EQ(*wait(R"({"period": 12, "rest": [[2, 3]]})"), 10.0 / 24);
    EXPECT_FALSE(wait(R"({"period": 0, "rest": [[2, 3]]})").has_value());
    EXPECT_FALSE(wait(R"({"rest": [[2, 3]]})").has_value());
    EXPECT_FALSE(wait(R"({"period": 12, "rest": [[20, 30]]})").has_value());
    EXPECT_FALSE(wait(R"({"period": 12, "rest": [[3, 2]]})").has_value());
    EXPECT_FALSE(queriesPack({"idle-sit"}).footfallWait(q("walk"), 24).has_value());
    const auto huge = wait(R"({"period": 9223372036854775807, "rest": [[0, 1], [9223372036854775800, 9223372036854775807]]})");
    ASSERT_TRUE(huge.has_value());
    EXPECT_GT(*huge, 0);
}

TEST(ClipQueries, StopCarryComesFromTheFirstClipOfThePath)
{
    const auto lib = queriesPack({"loop-walk", "idle-sit", "tr-walk-to-stand", "tr-stand-to-sit"}, R"({"clips": {
        "tr-walk-to-stand": {"carry": {"speed": 120, "seconds": 0.25}},
        "tr-stand-to-sit": {"carry": {"speed": 10, "seconds": 1}}}})");
    EXPECT_DOUBLE_EQ(*lib.stopCarry(q("walk"), q("sit")), 30);
    EXPECT_FALSE(lib.stopCarry(q("walk"), q("walk")).has_value());
    EXPECT_FALSE(lib.stopCarry(q("sit"), q("walk")).has_value());
    const auto huge = queriesPack({"loop-walk", "tr-walk-to-sit"}, R"({"clips": {
        "tr-walk-to-sit": {"carry": {"speed": 1e308, "seconds": 1e10}}}})");
    EXPECT_FALSE(huge.stopCarry(q("walk"), q("sit")).has_value());
}

} // namespace
} // namespace nemi
