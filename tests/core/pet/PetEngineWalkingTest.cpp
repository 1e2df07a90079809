#include "core/pet/PetEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nemi {
namespace {

constexpr double walkStep = 1.0 / 120;

// One screen whose floor the test may narrow or move.
struct WalkHarness {
    std::vector<ScreenDesc> screens = {{1, {0, 0, 1440, 900}, {0, 0, 1440, 900}}};
    Surface floor{QStringLiteral("floor-1"), std::nullopt, 0, 0, 1440};
    PetEngine engine;
    EngineInput input;
    double now = 0;

    explicit WalkHarness(double x = 500, PetConfig config = {})
        : engine(config, {x, 0}, screens, 1)
    {
    }

    PetSnapshot step()
    {
        now += walkStep;
        input.now = now;
        return engine.step(walkStep, {floor}, screens, input);
    }

    template <typename Until>
    int stepsUntil(Until until, int limit = 3000)
    {
        for (int i = 1; i <= limit; ++i) {
            if (until(step()))
                return i;
        }
        return -1;
    }

    void chase(Vec2 pointer)
    {
        input.pointer = pointer;
        engine.forcePersonality(PersonalityState::chaseCursor, now, 1e6);
    }
};

bool atRest(const PetSnapshot& s)
{
    return s.velocity.x == 0 && s.locomotion == LocomotionState::idle;
}

TEST(PetEngineWalking, PointerWithinTheDeadZoneNeverReversesTheChase)
{
    WalkHarness h;
    h.chase({900, 0});
    ASSERT_GT(h.stepsUntil([](const PetSnapshot& s) { return atRest(s) && s.feet.x > 800; }), 0);
    const double x = h.engine.snapshot().feet.x;
    h.input.pointer = Vec2{x - 80, 0};
    for (int i = 0; i < 600; ++i) {
        const PetSnapshot s = h.step();
        ASSERT_EQ(s.heading, Facing::right) << i;
        ASSERT_EQ(s.facing, Facing::right) << i;
    }
}

TEST(PetEngineWalking, ReversalsWaitTheirDwell)
{
    WalkHarness h;
    h.chase({900, 0});
    ASSERT_GT(h.stepsUntil([](const PetSnapshot& s) { return atRest(s) && s.feet.x > 800; }), 0);
    h.input.pointer = Vec2{100, 0};
    const int first = h.stepsUntil([](const PetSnapshot& s) { return s.heading == Facing::left; });
    EXPECT_NEAR(first * walkStep, 0.35, 0.02);

    ASSERT_GT(h.stepsUntil([](const PetSnapshot& s) { return s.velocity.x < -100; }), 0);
    h.input.pointer = Vec2{1400, 0};
    const int second = h.stepsUntil([](const PetSnapshot& s) { return s.heading == Facing::right; });
    EXPECT_NEAR(second * walkStep, 1.5, 0.02);
}

TEST(PetEngineWalking, StillCatIgnoresSmallPointerMoves)
{
    WalkHarness h;
    h.chase({900, 0});
    ASSERT_GT(h.stepsUntil([](const PetSnapshot& s) { return atRest(s) && s.feet.x > 800; }), 0);
    const double x = h.engine.snapshot().feet.x;
    h.input.pointer = Vec2{925, 0};
    for (int i = 0; i < 120; ++i)
        h.step();
    EXPECT_EQ(h.engine.snapshot().feet.x, x);
    h.input.pointer = Vec2{940, 0};
    for (int i = 0; i < 240; ++i)
        h.step();
    EXPECT_NEAR(h.engine.snapshot().feet.x, 940 - 44, 0.02);
}

TEST(PetEngineWalking, SettlingWalksBackOntoTheUsablePart)
{
    // The usable part ends at 960; within half a point counts as there.
    WalkHarness outside(963);
    outside.floor.x1 = 1000;
    for (int i = 0; i < 240; ++i)
        outside.step();
    EXPECT_LE(outside.engine.snapshot().feet.x, 960.5);
    EXPECT_GE(outside.engine.snapshot().feet.x, 959.5);
    EXPECT_EQ(outside.engine.snapshot().velocity.x, 0);

    WalkHarness close(960.4);
    close.floor.x1 = 1000;
    for (int i = 0; i < 240; ++i)
        EXPECT_EQ(close.step().feet.x, 960.4);
}

TEST(PetEngineWalking, FeetFollowAMovingFloor)
{
    WalkHarness h;
    h.step();
    h.floor.y = 10;
    const PetSnapshot first = h.step();
    EXPECT_GT(first.feet.y, 0);
    EXPECT_LT(first.feet.y, 10);
    EXPECT_FALSE(first.discontinuity);
    // A critically damped follow with a 0.2 s time constant: most of the way
    // in a second, settled within three.
    for (int i = 0; i < 120; ++i)
        h.step();
    EXPECT_GT(h.engine.snapshot().feet.y, 9.5);
    for (int i = 0; i < 240; ++i)
        h.step();
    EXPECT_EQ(h.engine.snapshot().feet.y, 10);

    h.floor.y = 260;
    const PetSnapshot snapped = h.step();
    EXPECT_EQ(snapped.feet.y, 260);
    EXPECT_TRUE(snapped.discontinuity);
}

TEST(PetEngineWalking, NoMoreThanThreeHopsInARow)
{
    PetConfig config;
    config.hop.share = 0.9;
    WalkHarness h(700, config);
    h.input.capabilities = MotionCapabilities{.canTurn = true,
        .canHop = true,
        .hasSideView = true,
        .turnsInPlace = true};
    int run = 0;
    int longest = 0;
    int hops = 0;
    bool wasInAir = false;
    for (int i = 0; i < 120 * 120; ++i) {
        const PetSnapshot s = h.step();
        const bool inAir = s.plannedJump.has_value();
        if (inAir && !wasInAir) {
            ++run;
            ++hops;
        }
        if (s.personality != PersonalityState::hop)
            run = 0;
        longest = std::max(longest, run);
        wasInAir = inAir;
    }
    EXPECT_GT(hops, 20);
    EXPECT_EQ(longest, 3);
}

TEST(PetEngineWalking, WandersStayWithinTheInnerEnds)
{
    PetConfig config;
    config.roams = true;
    WalkHarness h(500, config);
    h.floor.x1 = 1000;
    h.input.capabilities = MotionCapabilities{.canWalk = true,
        .canRun = true,
        .canTurn = true,
        .hasSideView = true,
        .turnsInPlace = true};
    h.input.pointer = Vec2{500, 600};
    int trips = 0;
    bool onTrip = false;
    for (int i = 0; i < 120 * 120; ++i) {
        const PetSnapshot s = h.step();
        ASSERT_GE(s.feet.x, 40 - 1e-9) << i;
        ASSERT_LE(s.feet.x, 960 + 1e-9) << i;
        const bool tripNow = s.distanceToGoal.has_value() && s.personality != PersonalityState::chaseCursor;
        if (tripNow && !onTrip) {
            ++trips;
            const double target = s.feet.x + (s.heading == Facing::right ? 1 : -1) * *s.distanceToGoal;
            // The inner ends keep an edge margin of 60 points inside the usable 40...960.
            EXPECT_GE(target, 100 - 1e-6) << i;
            EXPECT_LE(target, 900 + 1e-6) << i;
            EXPECT_GE(*s.distanceToGoal, 60 - 1) << i;
        }
        onTrip = tripNow;
    }
    EXPECT_GT(trips, 3);
}

TEST(PetEngineWalking, HoldingStillStopsAWalkingCat)
{
    WalkHarness h;
    h.chase({1300, 0});
    ASSERT_GT(h.stepsUntil([](const PetSnapshot& s) { return s.velocity.x > 200; }), 0);
    h.input.holdsStill = true;
    const int steps = h.stepsUntil([](const PetSnapshot& s) { return s.velocity.x == 0; });
    ASSERT_GT(steps, 0);
    EXPECT_EQ(h.engine.snapshot().personality, PersonalityState::idle);
    EXPECT_FALSE(h.engine.snapshot().distanceToGoal.has_value());
}

} // namespace
} // namespace nemi
