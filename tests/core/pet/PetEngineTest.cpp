#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace nemi {
namespace {

constexpr double engineStep = 1.0 / 120;

ScreenDesc screen(std::int64_t id, Rect frame)
{
    return {id, frame, frame};
}

// Drives an engine the way the overlay does: fixed steps, one input per step.
struct EngineHarness {
    std::vector<ScreenDesc> screens = {screen(1, {0, 0, 1440, 900})};
    std::vector<Surface> extra;
    PetEngine engine;
    EngineInput input;
    double now = 0;

    explicit EngineHarness(Vec2 start = {500, 0}, PetConfig config = {})
        : engine(config, start, screens, 1)
    {
    }

    std::vector<Surface> surfaces() const
    {
        std::vector<Surface> all = SurfaceExtractor::floors(screens);
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }

    PetSnapshot step(double dt = engineStep)
    {
        now += engineStep;
        input.now = now;
        const PetSnapshot snapshot = engine.step(dt, surfaces(), screens, input);
        input.pointerEvents.clear();
        return snapshot;
    }

    template <typename Until>
    PetSnapshot stepUntil(Until until, int limit = 2000)
    {
        PetSnapshot snapshot = engine.snapshot();
        for (int i = 0; i < limit && !until(snapshot); ++i)
            snapshot = step();
        return snapshot;
    }
};

TEST(PetEngine, CreationStandsOnTheFloorUnderTheStart)
{
    const std::vector<ScreenDesc> screens = {screen(1, {0, 0, 1440, 900})};
    const PetEngine onFloor(PetConfig{}, {500, 300}, screens, 1);
    EXPECT_EQ(onFloor.snapshot().feet, (Vec2{500, 0}));
    EXPECT_EQ(onFloor.snapshot().surfaceId, QStringLiteral("floor-1"));
    EXPECT_EQ(onFloor.snapshot().phase, PetPhase::standing);
    EXPECT_FALSE(onFloor.snapshot().groundY.has_value());

    const PetEngine offFloor(PetConfig{}, {-50, 300}, screens, 1);
    EXPECT_EQ(offFloor.snapshot().feet, (Vec2{-50, 300}));
    EXPECT_FALSE(offFloor.snapshot().surfaceId.has_value());
}

TEST(PetEngine, StepLengthIsClampedToMaxStep)
{
    const struct {
        double dt;
        double simulated;
    } cases[] = {{0.2, 0.05}, {0.05, 0.05}, {0.01, 0.01}, {-1, 0}, {0, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        EngineHarness h;
        h.engine.place({500, 500}, {0, 0}, PetPhase::falling);
        const PetSnapshot after = h.step(c.dt);
        EXPECT_NEAR(after.feet.y, 500 - 0.5 * 3600 * c.simulated * c.simulated, 1e-9) << c.dt;
        EXPECT_EQ(after.phase, PetPhase::falling) << c.dt;
    }
}

TEST(PetEngine, SoftAndHardLandings)
{
    EngineHarness soft;
    soft.engine.place({500, 100}, {0, 0}, PetPhase::falling);
    PetSnapshot landed = soft.stepUntil([](const PetSnapshot& s) { return s.phase == PetPhase::standing; });
    EXPECT_EQ(landed.feet.y, 0);
    EXPECT_TRUE(landed.discontinuity);
    EXPECT_NEAR(soft.engine.lastImpact(), std::sqrt(2 * 3600 * 100.0), 1e-6);
    EXPECT_NE(landed.personality, PersonalityState::jumpLand);

    EngineHarness hard;
    hard.engine.place({500, 120}, {0, 0}, PetPhase::falling);
    landed = hard.stepUntil([](const PetSnapshot& s) { return s.phase == PetPhase::standing; });
    EXPECT_NEAR(hard.engine.lastImpact(), std::sqrt(2 * 3600 * 120.0), 1e-6);
    EXPECT_EQ(landed.personality, PersonalityState::jumpLand);
    EXPECT_EQ(landed.animation, AnimationName::jumpLand);
    EXPECT_NEAR(landed.landingImpact, 929.5, 0.1);
    EXPECT_NEAR(hard.engine.holdUntil() - hard.now, PetConfig().landingHold(929.516), 1e-3);
    EXPECT_EQ(landed.locomotion, LocomotionState::land);
}

TEST(PetEngine, LandsOnTheHigherSurfaceOnlyWhenItSpansTheCrossing)
{
    const struct {
        double ledgeRight;
        double landedY;
    } cases[] = {{520, 50}, {510, 0}};
    for (const auto& c : cases) {
        EngineHarness h;
        h.extra = {Surface{QStringLiteral("ledge"), std::nullopt, 50, 400, c.ledgeRight}};
        h.engine.place({500, 100}, {1000, -3000}, PetPhase::falling);
        const PetSnapshot after = h.step(0.05);
        EXPECT_EQ(after.phase, PetPhase::standing) << c.ledgeRight;
        EXPECT_EQ(after.feet.y, c.landedY) << c.ledgeRight;
    }
}

TEST(PetEngine, ThrownCatDriftsWithAirDrag)
{
    EngineHarness h;
    h.engine.place({500, 600}, {600, 0}, PetPhase::thrown);
    const double dt = engineStep;
    const PetSnapshot after = h.step();
    EXPECT_NEAR(after.feet.x, 500 + 600 * (1 - std::exp(-0.3 * dt)) / 0.3, 1e-9);
    EXPECT_NEAR(after.velocity.x, 600 * std::exp(-0.3 * dt), 1e-9);
    EXPECT_EQ(after.animation, AnimationName::thrown);
}

TEST(PetEngine, ChaseReversalBrakesTurnsThenAccelerates)
{
    EngineHarness h;
    h.input.pointer = Vec2{1300, 0};
    h.engine.forcePersonality(PersonalityState::chaseCursor, 0, 1000);
    PetSnapshot s = h.stepUntil([](const PetSnapshot& snap) { return snap.velocity.x > 200; });
    ASSERT_GT(s.velocity.x, 200);

    h.input.pointer = Vec2{100, 0};
    std::vector<LocomotionState> seen;
    bool sawTurnAtRest = false;
    s = h.stepUntil([&](const PetSnapshot& snap) {
        if (seen.empty() || seen.back() != snap.locomotion)
            seen.push_back(snap.locomotion);
        if (snap.locomotion == LocomotionState::turn)
            sawTurnAtRest = snap.velocity.x == 0;
        return snap.velocity.x < -50;
    });
    ASSERT_LT(s.velocity.x, -50);
    EXPECT_TRUE(sawTurnAtRest);
    EXPECT_EQ(s.facing, Facing::left);
    const auto turnAt = std::find(seen.begin(), seen.end(), LocomotionState::turn);
    ASSERT_NE(turnAt, seen.end());
    const auto stopAt = std::find(seen.begin(), seen.end(), LocomotionState::stop);
    EXPECT_LT(stopAt, turnAt);
}

TEST(PetEngine, ChaseKeepsItsStandOff)
{
    EngineHarness h;
    h.input.pointer = Vec2{800, 0};
    h.engine.forcePersonality(PersonalityState::chaseCursor, 0, 1000);
    h.step();
    const PetSnapshot s = h.stepUntil([](const PetSnapshot& snap) {
        return snap.velocity.x == 0 && snap.locomotion == LocomotionState::idle && snap.feet.x > 600;
    });
    // Following the planned stop step by step leaves a hundredth of a point at most.
    EXPECT_NEAR(s.feet.x, 800 - 44, 0.02);
}

TEST(PetEngine, PausingMidHopFinishesTheHopAndMovesDeadlines)
{
    EngineHarness h;
    h.input.capabilities = MotionCapabilities{.canTurn = true,
        .canHop = true,
        .hasSideView = true,
        .turnsInPlace = true};
    h.engine.forcePersonality(PersonalityState::hop, 0, 10);
    PetSnapshot s = h.stepUntil([](const PetSnapshot& snap) { return snap.hopOffset > 5; });
    ASSERT_GT(s.hopOffset, 5);
    const double holdBefore = h.engine.holdUntil();

    h.input.paused = true;
    for (int i = 0; i < 120; ++i)
        s = h.step();
    EXPECT_EQ(s.hopOffset, 0);
    EXPECT_EQ(s.phase, PetPhase::standing);
    EXPECT_FALSE(s.plannedJump.has_value());
    EXPECT_NEAR(h.engine.holdUntil(), holdBefore + 120 * engineStep, 1e-9);
}

TEST(PetEngine, PausedStandingCatStillFallsWhenItsFloorGoes)
{
    EngineHarness h;
    h.extra = {Surface{QStringLiteral("floor-2"), std::nullopt, 300, 0, 1440}};
    h.step();
    h.engine.stand({500, 300});
    ASSERT_EQ(h.engine.snapshot().surfaceId, QStringLiteral("floor-2"));
    h.input.paused = true;
    h.step();
    h.extra.clear();
    const PetSnapshot s = h.stepUntil([](const PetSnapshot& snap) {
        return snap.phase == PetPhase::standing && snap.feet.y == 0;
    }, 120);
    EXPECT_EQ(s.feet.y, 0);
    EXPECT_EQ(s.surfaceId, QStringLiteral("floor-1"));
}

TEST(PetEngine, SetFacingShowsAtOnce)
{
    EngineHarness h;
    h.step();
    h.engine.setFacing(Facing::left);
    EXPECT_EQ(h.engine.snapshot().facing, Facing::left);
    h.engine.stand({700, 0}, Facing::right);
    EXPECT_TRUE(h.engine.snapshot().discontinuity);
    EXPECT_TRUE(h.step().discontinuity);
    EXPECT_FALSE(h.step().discontinuity);
}

TEST(PetEngine, StandingInMidAirMakesAPerch)
{
    EngineHarness h;
    h.engine.stand({300, 1});
    EXPECT_EQ(h.engine.snapshot().surfaceId, QStringLiteral("floor-1"));
    EXPECT_EQ(h.engine.snapshot().feet.y, 0);

    h.engine.stand({300.7, 300.2});
    const PetSnapshot s = h.step();
    EXPECT_EQ(s.surfaceId, QStringLiteral("perch-300-300"));
    EXPECT_EQ(s.surfaceKind, SurfaceKind::perch);
    EXPECT_EQ(s.realGroundY, 0);
    EXPECT_EQ(s.phase, PetPhase::standing);
    EXPECT_NEAR(s.feet.y, 300.2, 1e-9);
}

TEST(PetEngine, NarrowerScreensPullTheCatInside)
{
    EngineHarness h({1300, 0});
    h.step();
    h.screens = {screen(1, {0, 0, 1000, 900})};
    const PetSnapshot s = h.step();
    EXPECT_EQ(s.feet.x, 960);
    EXPECT_TRUE(s.discontinuity);
}

TEST(PetEngine, EachStepKeepsTheCatWithinThatStepsScreensAndWidth)
{
    // Run in order on one engine: the room of one step must not linger into the next.
    EngineHarness h({500, 0});
    h.step();
    const double cat = h.engine.config().catWidth;
    const struct {
        double screenWidth;
        double catWidth;
        double x;
        double keptX;
    } cases[] = {
        {1000, cat, 1300, 1000 - cat / 2},
        {2000, cat, 1300, 1300},
        {2000, cat * 2, 1990, 2000 - cat},
        {2000, cat, 1990, 2000 - cat / 2},
        {1000, cat, 1990, 1000 - cat / 2},
    };
    for (const auto& c : cases) {
        h.screens = {screen(1, {0, 0, c.screenWidth, 900})};
        h.engine.config().catWidth = c.catWidth;
        h.engine.place({c.x, 300}, {0, 0}, PetPhase::falling);
        EXPECT_EQ(h.step().feet.x, c.keptX) << c.screenWidth << " " << c.catWidth << " " << c.x;
    }
}

} // namespace
} // namespace nemi

namespace nemi {
namespace {

TEST(PetEngineJumps, ChasingToTheEndClimbsOntoTheHigherFloor)
{
    EngineHarness h({1000, 0});
    // The right screen's usable area starts 480 points up.
    h.screens = {screen(1, {0, 0, 1440, 900}), {2, {1440, 0, 1280, 900}, {1440, 480, 1280, 420}}};
    h.input.pointer = Vec2{2500, 480};
    h.engine.forcePersonality(PersonalityState::chaseCursor, 0, 1000);
    const PetSnapshot crouch = h.stepUntil([](const PetSnapshot& s) { return s.jump.has_value(); });
    ASSERT_TRUE(crouch.jump.has_value());
    // A climb of 480 points gathers 2.2 times as long, plus the horizontal term.
    const double dx = 1480 - crouch.feet.x;
    EXPECT_NEAR(crouch.jump->remaining, 2.2 * 0.26 + 0.0004 * dx, 1e-9);
    EXPECT_EQ(crouch.personality, PersonalityState::jumpTakeoff);
    EXPECT_EQ(crouch.locomotion, LocomotionState::crouch);

    const PetSnapshot flying = h.stepUntil([](const PetSnapshot& s) { return s.phase == PetPhase::falling; });
    EXPECT_EQ(flying.personality, PersonalityState::jumpAir);
    EXPECT_TRUE(flying.plannedJump.has_value());
    const PetSnapshot landed = h.stepUntil([](const PetSnapshot& s) { return s.phase == PetPhase::standing; });
    EXPECT_EQ(landed.surfaceId, QStringLiteral("floor-2"));
    EXPECT_EQ(landed.feet.y, 480);
    EXPECT_EQ(landed.personality, PersonalityState::jumpLand);
}

} // namespace
} // namespace nemi
