#include "core/pet/Scheduler.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

using P = PersonalityState;

const Mood usual{0.7, 0.3, 1};
// First draws of these seeds: unit() gives 0.5 and 0 respectively.
constexpr std::uint64_t halfSeed = 4321;
constexpr std::uint64_t zeroSeed = 29;

TEST(Scheduler, RoamingWeightsAndTheDrawInNameOrder)
{
    Scheduler scheduler;
    const auto w = scheduler.weights(usual, 0, {});
    const std::map<P, double> expected = {{P::chaseCursor, 1.878}, {P::eat, 0.12}, {P::groom, 0.55},
        {P::idle, 0.55}, {P::lookAtCursor, 1.88}, {P::run, 2.18}, {P::sit, 1.15}, {P::sleep, 0.22}, {P::walk, 4.6},
        {P::yawn, 0.4}};
    ASSERT_EQ(w.size(), expected.size());
    double total = 0;
    for (const auto& [activity, weight] : expected) {
        EXPECT_NEAR(w.at(activity), weight, 1e-12) << rawValue(activity).toStdString();
        total += w.at(activity);
    }
    EXPECT_NEAR(total, 13.528, 1e-9);

    SeededGenerator half(halfSeed);
    EXPECT_EQ(scheduler.choose(usual, 0, {}, half), P::run);
    SeededGenerator zero(zeroSeed);
    EXPECT_EQ(scheduler.choose(usual, 0, {}, zero), P::chaseCursor);
}

TEST(Scheduler, NoWeightGivesIdleWithoutADraw)
{
    Scheduler scheduler;
    scheduler.roams = false;
    Cooldowns barred = {{P::idle, 10}};
    SeededGenerator rng(7);
    const SeededGenerator before = rng;
    EXPECT_EQ(scheduler.choose(usual, 0, barred, rng), P::idle);
    EXPECT_EQ(rng, before);
    scheduler.holdDuration(P::idle, rng);
    EXPECT_NE(rng, before);
}

TEST(Scheduler, HopShareIsCappedAtNineTenths)
{
    Scheduler scheduler;
    scheduler.roams = false;
    scheduler.hopShare = 0.95;
    const auto w = scheduler.weights(usual, 0, {});
    EXPECT_NEAR(w.at(P::hop) / (w.at(P::hop) + w.at(P::idle)), 0.9, 1e-12);

    scheduler.hopShare = 0.5;
    SeededGenerator rng(3);
    int hops = 0;
    for (int i = 0; i < 2000; ++i)
        hops += scheduler.choose(usual, 0, {}, rng) == P::hop ? 1 : 0;
    EXPECT_NEAR(hops / 2000.0, 0.5, 0.05);

    const Cooldowns barred = {{P::hop, std::numeric_limits<double>::infinity()}};
    EXPECT_FALSE(scheduler.weights(usual, 0, barred).contains(P::hop));
}

TEST(Scheduler, CapabilitiesFullnessAndCooldownsShapeTheWeights)
{
    Scheduler scheduler;
    scheduler.capabilities = MotionCapabilities{.canTurn = true,
        .canJump = true,
        .hasSideView = true,
        .turnsInPlace = true};
    auto w = scheduler.weights(usual, 0, {});
    EXPECT_FALSE(w.contains(P::walk));
    EXPECT_FALSE(w.contains(P::run));
    EXPECT_FALSE(w.contains(P::chaseCursor));

    scheduler.capabilities = MotionCapabilities{.canWalk = true,
        .canRun = true,
        .canTurn = true,
        .canJump = true,
        .hasSideView = true};
    w = scheduler.weights(usual, 0, {});
    EXPECT_FALSE(w.contains(P::chaseCursor));
    EXPECT_NEAR(w.at(P::walk), 4.6 * 0.4, 1e-12);

    scheduler.capabilities.reset();
    w = scheduler.weights(Mood{0.7, 0.3, 0.2}, 0, {});
    EXPECT_NEAR(w.at(P::walk), 4.6 * 0.45, 1e-12);
    EXPECT_NEAR(w.at(P::run), 2.18 * 0.2, 1e-12);

    const Cooldowns left = {{P::sit, 5}};
    EXPECT_FALSE(scheduler.weights(usual, 4.9, left).contains(P::sit));
    EXPECT_TRUE(scheduler.weights(usual, 5, left).contains(P::sit));
    EXPECT_NEAR(scheduler.weights(Mood{0.2, 0.3, 1}, 0, {}).at(P::sleep), 1.1, 1e-12);
}

TEST(Scheduler, HoldsPerActivity)
{
    Scheduler scheduler;
    const struct {
        P activity;
        double low;
        double high;
    } cases[] = {{P::blink, 0.25, 0.45}, {P::yawn, 1.2, 2.4}, {P::petted, 1.2, 2.4}, {P::sleep, 12, 24},
        {P::walk, 1.2, 3.2}, {P::hop, 1.2, 3.2}};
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
