#include "core/pet/LocomotionMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using S = LocomotionState;

TEST(LocomotionRules, DetourPaths)
{
    const struct {
        S from;
        S to;
        bool run;
        std::vector<S> path;
    } cases[] = {
        {S::walk, S::idle, false, {S::stop, S::idle}},
        {S::idle, S::run, true, {S::start, S::run}},
        {S::idle, S::walk, false, {S::start, S::walk}},
        {S::crouch, S::walk, false, {S::idle, S::start, S::walk}},
        {S::held, S::walk, false, {S::start, S::walk}},
        {S::walk, S::land, false, {S::air, S::land}},
        {S::idle, S::placed, false, {S::held, S::placed}},
        {S::walk, S::walk, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocomotionRules::path(c.from, c.to, c.run), c.path)
            << rawValue(c.from).toStdString() << " > " << rawValue(c.to).toStdString();
    }
    EXPECT_TRUE(LocomotionRules::isLegal(S::stop, S::stop));
    EXPECT_TRUE(LocomotionRules::isLegal(S::held, S::placed));
    EXPECT_FALSE(LocomotionRules::isLegal(S::walk, S::idle));
}

const LocomotionSettings settings{0.25, 0.05, 0.25, 0.9};
constexpr double dt = 1.0 / 120;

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
    EXPECT_EQ(machine.step(moving(10), dt, settings), S::start);
    EXPECT_EQ(machine.step(moving(98), dt, settings), S::start);
    EXPECT_EQ(machine.step(moving(99), dt, settings), S::walk);
    LocomotionFacts running = moving(480, 480);
    running.running = true;
    EXPECT_EQ(machine.step(running, dt, settings), S::run);
}

TEST(LocomotionMachine, SuddenRestDetoursThroughAHeldStop)
{
    LocomotionMachine machine;
    machine.reset(moving(110));
    ASSERT_EQ(machine.state, S::walk);

    const LocomotionFacts rest;
    EXPECT_EQ(machine.step(rest, dt, settings), S::stop);
    EXPECT_EQ(machine.detours, 1);
    EXPECT_EQ(machine.detourKinds.at(QStringLiteral("walk>idle")), 1);

    double inStop = 0;
    while (machine.step(rest, dt, settings) == S::stop)
        inStop += dt;
    EXPECT_EQ(machine.state, S::idle);
    EXPECT_GE(inStop + dt, settings.stopMinDuration - 1e-9);
    EXPECT_LT(inStop, settings.stopMinDuration + dt);
    EXPECT_EQ(machine.detours, 1);
}

TEST(LocomotionMachine, StopNeedsAMomentAtRestBeforeIdle)
{
    LocomotionMachine machine;
    machine.state = S::stop;
    machine.elapsed = 1;
    LocomotionFacts slowing = moving(20);
    slowing.stopping = true;
    machine.step(slowing, dt, settings);
    const LocomotionFacts rest;
    int steps = 0;
    while (machine.step(rest, dt, settings) == S::stop)
        ++steps;
    // 0.05 s at rest is six steps of 1/120 s.
    EXPECT_EQ(steps, 5);
}

TEST(LocomotionMachine, PickingUpIsNeverHeldBack)
{
    for (const S from : {S::stop, S::turn}) {
        LocomotionMachine machine;
        machine.state = from;
        LocomotionFacts held;
        held.held = true;
        EXPECT_EQ(machine.step(held, dt, settings), S::held) << rawValue(from).toStdString();
        EXPECT_EQ(machine.elapsed, 0);
    }
    LocomotionMachine turning;
    turning.state = S::turn;
    LocomotionFacts falling;
    falling.airborne = true;
    EXPECT_EQ(turning.step(falling, dt, settings), S::air);
}

TEST(LocomotionMachine, TurnIsHeldForItsMinimum)
{
    LocomotionMachine machine;
    machine.state = S::turn;
    const LocomotionFacts rest;
    EXPECT_EQ(machine.step(rest, 0.2, settings), S::turn);
    EXPECT_EQ(machine.step(rest, 0.05, settings), S::idle);
}

TEST(LocomotionMachine, NegativeStepCountsAsNothing)
{
    LocomotionMachine machine;
    machine.elapsed = 0.1;
    machine.restedFor = 0.2;
    machine.step(LocomotionFacts{}, -1, settings);
    EXPECT_EQ(machine.elapsed, 0.1);
    EXPECT_EQ(machine.restedFor, 0.2);
}

TEST(LocomotionMachine, ResetGoesStraightToTheGait)
{
    LocomotionMachine machine;
    LocomotionFacts running = moving(300, 480);
    running.running = true;
    machine.reset(running);
    EXPECT_EQ(machine.state, S::run);
    EXPECT_FALSE(machine.launching);
    machine.reset(LocomotionFacts{});
    EXPECT_EQ(machine.state, S::idle);
    EXPECT_TRUE(machine.launching);
    EXPECT_EQ(machine.detours, 0);
}

} // namespace
} // namespace nemi
