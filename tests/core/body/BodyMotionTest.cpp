#include "core/body/BodyDynamics.h"
#include "core/body/CarrySwing.h"
#include "core/body/DustPool.h"

#include <gtest/gtest.h>

#include <numbers>

namespace nemi {
namespace {

TEST(BodyDynamics, ALandingSquashesByItsImpactOnceAndBouncesBack)
{
    struct Case {
        double impact;
        double squash;
    };
    for (const Case c : {Case{1200, -0.2}, Case{3000, -0.2}, Case{600, -0.1}, Case{60, -0.01}}) {
        BodyDynamics body;
        EXPECT_TRUE(body.step(1.0 / 60, c.impact, 0, 0, false, false)) << c.impact;
        EXPECT_NEAR(body.squash.value, c.squash, 1e-12) << c.impact;
        // The impact is still reported on the next frame: no second landing, and the spring moves.
        EXPECT_FALSE(body.step(1.0 / 60, c.impact, 0, 0, false, false));
        EXPECT_GT(body.squash.value, c.squash);
    }
    // dt 0 moves no spring, but a rising impact is still a landing.
    BodyDynamics still;
    still.lean.value = 3;
    EXPECT_TRUE(still.step(0, 900, 480, 0, false, false));
    EXPECT_EQ(still.lean.value, 3);
}

TEST(BodyDynamics, LeanAndStretchSettleOnTheirTargets)
{
    BodyDynamics body;
    for (int i = 0; i < 240; ++i) {
        body.step(1.0 / 60, 0, 960, 3000, false, false);
    }
    EXPECT_NEAR(body.lean.value, 6, 1e-3) << "degrees, capped at 480 pt/s";
    EXPECT_NEAR(body.stretch.value, 0.12, 1e-3);
    for (int i = 0; i < 240; ++i) {
        body.step(1.0 / 60, 0, 960, 0, true, false);
    }
    EXPECT_NEAR(body.lean.value, 0, 1e-3) << "a held cat hangs straight";
    EXPECT_NEAR(body.stretch.value, 0, 1e-3);
}

TEST(DustPool, HardLandingsBurstSixToEightPuffsReusingTheOldest)
{
    struct Case {
        double impact;
        int puffs;
    };
    for (const Case c : {Case{899, 0}, Case{900, 6}, Case{1200, 7}, Case{1500, 8}, Case{9000, 8}}) {
        DustPool pool;
        EXPECT_EQ(pool.burst(c.impact, 40), c.puffs) << c.impact;
        EXPECT_EQ(pool.bursts, c.puffs > 0 ? 1 : 0);
    }

    DustPool pool;
    ASSERT_EQ(pool.burst(1500, 40), 8);
    for (std::size_t i = 0; i < pool.puffs.size(); ++i) {
        pool.puffs[i].age = 0.01 * static_cast<double>(i);
    }
    // All eight live: the next burst's first puff takes the oldest, puff 3.
    pool.puffs[3].age = 0.2;
    ASSERT_EQ(pool.burst(900, 40), 6);
    EXPECT_EQ(pool.puffs[3].age, 0);
    EXPECT_EQ(pool.puffs[3].x, 40 * 0.3);

    pool.step(0);
    EXPECT_TRUE(pool.puffs[7].alive);
    pool.step(0.39);
    EXPECT_TRUE(pool.puffs[0].alive);
    pool.step(0.01);
    EXPECT_TRUE(std::none_of(pool.puffs.begin(), pool.puffs.end(), [](const DustPool::Puff& p) { return p.alive; }))
        << "every puff dies at 0.4 s";
}

TEST(CarrySwing, FollowsTheEngineTiltClampedOtherwiseTrailsThePointer)
{
    const double widest = std::numbers::pi / 15;
    struct Case {
        double tilt;
        double swing;
    };
    for (const Case c : {Case{0.1, 0.1}, Case{0.5, widest}, Case{-0.5, -widest}}) {
        CarrySwing swing;
        swing.step(1.0 / 60, true, {500, 0}, c.tilt);
        EXPECT_DOUBLE_EQ(swing.spring.value, c.swing) << c.tilt;
    }

    CarrySwing trailing;
    for (int i = 0; i < 600; ++i) {
        trailing.step(1.0 / 60, true, {600, 0}, 0);
    }
    EXPECT_NEAR(trailing.spring.value, -0.5 * 8 * std::numbers::pi / 180, 1e-6);
    for (int i = 0; i < 600; ++i) {
        trailing.step(1.0 / 60, false, {600, 0}, 0);
    }
    EXPECT_NEAR(trailing.spring.value, 0, 1e-6) << "let go, it swings back to hang straight";
}

} // namespace
} // namespace nemi
