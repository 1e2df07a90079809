#include "core/pet/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

const Mood usual{0.7, 0.3, 1};
// First draws of these seeds: unit() gives 0.5 and 0 respectively.
constexpr std::uint64_t halfSeed = 4321;
constexpr std::uint64_t zeroSeed = 29;

TEST(Scheduler, RoamingWeightsAndTheDrawInNameOrder)
{
    Scheduler scheduler;
    const auto w = scheduler.weights(usual, 0, {});
    const std::map<PersonalityState, double> expected = {{PersonalityState::chaseCursor, 1.878},
        {PersonalityState::eat, 0.12}, {PersonalityState::groom, 0.55}, {PersonalityState::idle, 0.55},
        {PersonalityState::lookAtCursor, 1.88}, {PersonalityState::run, 2.18}, {PersonalityState::sit, 1.15},
        {PersonalityState::sleep, 0.22}, {PersonalityState::walk, 4.6}, {PersonalityState::yawn, 0.4}};
    ASSERT_EQ(w.size(), expected.size());
    double total = 0;
    for (const auto& [activity, weight] : expected) {
        EXPECT_NEAR(w.at(activity), weight, 1e-12) << rawValue(activity).toStdString();
        total += w.at(activity);
    }
    EXPECT_NEAR(total, 13.528, 1e-9);

    SeededGenerator half(halfSeed);
    EXPECT_EQ(scheduler.choose(usual, 0, {}, half), PersonalityState::run);
    SeededGenerator zero(zeroSeed);
    EXPECT_EQ(scheduler.choose(usual, 0, {}, zero), PersonalityState::chaseCursor);
}

TEST(Scheduler, NoWeightGivesIdleWithoutADraw)
{
    Scheduler scheduler;
    scheduler.roams = false;
    Cooldowns barred = {{PersonalityState::idle, 10}};
    SeededGenerator rng(7);
    const SeededGenerator before = rng;
    EXPECT_EQ(scheduler.choose(usual, 0, barred, rng), PersonalityState::idle);
    EXPECT_EQ(rng, before);
    scheduler.holdDuration(PersonalityState::idle, rng);
    EXPECT_NE(rng, before);
}

TEST(Scheduler, HopShareIsCappedAtNineTenths)
{
    Scheduler scheduler;
    scheduler.roams = false;
    scheduler.hopShare = 0.95;
    const auto w = scheduler.weights(usual, 0, {});
    EXPECT_NEAR(w.at(PersonalityState::hop) / (w.at(PersonalityState::hop) + w.at(PersonalityState::idle)), 0.9, 1e-12);

    scheduler.hopShare = 0.5;
    SeededGenerator rng(3);
    int hops = 0;
    for (int i = 0; i < 2000; ++i)
        hops += scheduler.choose(usual, 0, {}, rng) == PersonalityState::hop ? 1 : 0;
    EXPECT_NEAR(hops / 2000.0, 0.5, 0.05);

    const Cooldowns barred = {{PersonalityState::hop, std::numeric_limits<double>::infinity()}};
    EXPECT_FALSE(scheduler.weights(usual, 0, barred).contains(PersonalityState::hop));
}

TEST(Scheduler, CapabilitiesFullnessAndCooldownsShapeTheWeights)
{
    Scheduler scheduler;
    scheduler.capabilities = MotionCapabilities{.canTurn = true,
        .canJump = true,
        .hasSideView = true,
        .turnsInPlace = true};
    auto w = scheduler.weights(usual, 0, {});
    EXPECT_FALSE(w.contains(PersonalityState::walk));
    EXPECT_FALSE(w.contains(PersonalityState::run));
    EXPECT_FALSE(w.contains(PersonalityState::chaseCursor));

    scheduler.capabilities = MotionCapabilities{.canWalk = true,
        .canRun = true,
        .canTurn = true,
        .canJump = true,
        .hasSideView = true};
    w = scheduler.weights(usual, 0, {});
    EXPECT_FALSE(w.contains(PersonalityState::chaseCursor));
    EXPECT_NEAR(w.at(PersonalityState::walk), 4.6 * 0.4, 1e-12);

    scheduler.capabilities.reset();
    w = scheduler.weights(Mood{0.7, 0.3, 0.2}, 0, {});
    EXPECT_NEAR(w.at(PersonalityState::walk), 4.6 * 0.45, 1e-12);
    EXPECT_NEAR(w.at(PersonalityState::run), 2.18 * 0.2, 1e-12);

    const Cooldowns left = {{PersonalityState::sit, 5}};
    EXPECT_FALSE(scheduler.weights(usual, 4.9, left).contains(PersonalityState::sit));
    EXPECT_TRUE(scheduler.weights(usual, 5, left).contains(PersonalityState::sit));
    EXPECT_NEAR(scheduler.weights(Mood{0.2, 0.3, 1}, 0, {}).at(PersonalityState::sleep), 1.1, 1e-12);
}

TEST(Scheduler, HoldsPerActivity)
{
    Scheduler scheduler;
    const struct {
        PersonalityState activity;
        double low;
        double high;
    } cases[] = {{PersonalityState::blink, 0.25, 0.45}, {PersonalityState::yawn, 1.2, 2.4},
        {PersonalityState::petted, 1.2, 2.4}, {PersonalityState::sleep, 12, 24}, {PersonalityState::walk, 1.2, 3.2},
        {PersonalityState::hop, 1.2, 3.2}};
    for (const auto& c : cases) {
        SeededGenerator zero(zeroSeed);
        SeededGenerator half(halfSeed);
        EXPECT_NEAR(scheduler.holdDuration(c.activity, zero), c.low, 1e-12) << rawValue(c.activity).toStdString();
        EXPECT_NEAR(scheduler.holdDuration(c.activity, half), (c.low + c.high) / 2, 1e-12)
            << rawValue(c.activity).toStdString();
    }
}

} // namespace
} // namespace nemi
