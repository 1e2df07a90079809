#include "core/pet/LocomotionMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

TEST(LocomotionRules, DetourPaths)
{
    const struct {
        LocomotionState from;
        LocomotionState to;
        bool run;
        std::vector<LocomotionState> path;
    } cases[] = {
        {LocomotionState::walk, LocomotionState::idle, false, {LocomotionState::stop, LocomotionState::idle}},
        {LocomotionState::idle, LocomotionState::run, true, {LocomotionState::start, LocomotionState::run}},
        {LocomotionState::idle, LocomotionState::walk, false, {LocomotionState::start, LocomotionState::walk}},
        {LocomotionState::crouch, LocomotionState::walk, false,
            {LocomotionState::idle, LocomotionState::start, LocomotionState::walk}},
        {LocomotionState::held, LocomotionState::walk, false, {LocomotionState::start, LocomotionState::walk}},
        {LocomotionState::walk, LocomotionState::land, false, {LocomotionState::air, LocomotionState::land}},
        {LocomotionState::idle, LocomotionState::placed, false, {LocomotionState::held, LocomotionState::placed}},
        {LocomotionState::walk, LocomotionState::walk, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocomotionRules::path(c.from, c.to, c.run), c.path)
            << rawValue(c.from).toStdString() << " > " << rawValue(c.to).toStdString();
    }
    EXPECT_TRUE(LocomotionRules::isLegal(LocomotionState::stop, LocomotionState::stop));
    EXPECT_TRUE(LocomotionRules::isLegal(LocomotionState::held, LocomotionState::placed));
    EXPECT_FALSE(LocomotionRules::isLegal(LocomotionState::walk, LocomotionState::idle));
}

const LocomotionSettings locomotion{0.25, 0.05, 0.25, 0.9};
constexpr double tick = 1.0 / 120;

LocomotionFacts moving(double speed, double target = 110)
{
    LocomotionFacts facts;
    facts.speed = speed;
    facts.targetSpeed = target;
    return facts;
}

TEST(LocomotionMachine, StartShowsUntilTheExitSpeed)
{
    LocomotionMachine machine;
    EXPECT_EQ(machine.step(moving(10), tick, locomotion), LocomotionState::start);
    EXPECT_EQ(machine.step(moving(98), tick, locomotion), LocomotionState::start);
    EXPECT_EQ(machine.step(moving(99), tick, locomotion), LocomotionState::walk);
    LocomotionFacts running = moving(480, 480);
    running.running = true;
    EXPECT_EQ(machine.step(running, tick, locomotion), LocomotionState::run);
}

TEST(LocomotionMachine, SuddenRestDetoursThroughAHeldStop)
{
    LocomotionMachine machine;
    machine.reset(moving(110));
    ASSERT_EQ(machine.state, LocomotionState::walk);

    const LocomotionFacts rest;
    EXPECT_EQ(machine.step(rest, tick, locomotion), LocomotionState::stop);
    EXPECT_EQ(machine.detours, 1);
    EXPECT_EQ(machine.detourKinds.at(QStringLiteral("walk>idle")), 1);

    double inStop = 0;
    while (machine.step(rest, tick, locomotion) == LocomotionState::stop)
        inStop += tick;
    EXPECT_EQ(machine.state, LocomotionState::idle);
    EXPECT_GE(inStop + tick, locomotion.stopMinDuration - 1e-9);
    EXPECT_LT(inStop, locomotion.stopMinDuration + tick);
    EXPECT_EQ(machine.detours, 1);
}

TEST(LocomotionMachine, StopNeedsAMomentAtRestBeforeIdle)
{
    LocomotionMachine machine;
    machine.state = LocomotionState::stop;
    machine.elapsed = 1;
    LocomotionFacts slowing = moving(20);
    slowing.stopping = true;
    machine.step(slowing, tick, locomotion);
    const LocomotionFacts rest;
    int steps = 0;
    while (machine.step(rest, tick, locomotion) == LocomotionState::stop)
        ++steps;
    // 0.05 s at rest is six steps of 1/120 s.
    EXPECT_EQ(steps, 5);
}

TEST(LocomotionMachine, PickingUpIsNeverHeldBack)
{
    for (const LocomotionState from : {LocomotionState::stop, LocomotionState::turn}) {
        LocomotionMachine machine;
        machine.state = from;
        LocomotionFacts held;
        held.held = true;
        EXPECT_EQ(machine.step(held, tick, locomotion), LocomotionState::held) << rawValue(from).toStdString();
        EXPECT_EQ(machine.elapsed, 0);
    }
    LocomotionMachine turning;
    turning.state = LocomotionState::turn;
    LocomotionFacts falling;
    falling.airborne = true;
    EXPECT_EQ(turning.step(falling, tick, locomotion), LocomotionState::air);
}

TEST(LocomotionMachine, TurnIsHeldForItsMinimum)
{
    LocomotionMachine machine;
    machine.state = LocomotionState::turn;
    const LocomotionFacts rest;
    EXPECT_EQ(machine.step(rest, 0.2, locomotion), LocomotionState::turn);
    EXPECT_EQ(machine.step(rest, 0.05, locomotion), LocomotionState::idle);
}

TEST(LocomotionMachine, NegativeStepCountsAsNothing)
{
    LocomotionMachine machine;
    machine.elapsed = 0.1;
    machine.restedFor = 0.2;
    machine.step(LocomotionFacts{}, -1, locomotion);
    EXPECT_EQ(machine.elapsed, 0.1);
    EXPECT_EQ(machine.restedFor, 0.2);
}

TEST(LocomotionMachine, ResetGoesStraightToTheGait)
{
    LocomotionMachine machine;
    LocomotionFacts running = moving(300, 480);
    running.running = true;
    machine.reset(running);
    EXPECT_EQ(machine.state, LocomotionState::run);
    EXPECT_FALSE(machine.launching);
    machine.reset(LocomotionFacts{});
    EXPECT_EQ(machine.state, LocomotionState::idle);
    EXPECT_TRUE(machine.launching);
    EXPECT_EQ(machine.detours, 0);
}

} // namespace
} // namespace nemi
