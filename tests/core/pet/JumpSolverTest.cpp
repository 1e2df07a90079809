#include "core/pet/HopGait.h"
#include "core/pet/JumpSolver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemi {
namespace {

const PetConfig defaults;

Surface ledge(const char* id, double y, double x0, double x1)
{
    return {QString::fromUtf8(id), std::nullopt, y, x0, x1};
}

TEST(JumpSolver, LowestArcFirst)
{
    const auto arc = JumpSolver::solve({0, 0}, {150, 200}, defaults);
    ASSERT_TRUE(arc.has_value());
    // Clearance 200 * 0.1 = 20 is below 35 and 150 * 0.3 = 45, so the apex is 245.
    EXPECT_NEAR(arc->vy, std::sqrt(2 * 3600 * 245.0), 1e-9);
    EXPECT_NEAR(arc->duration, std::sqrt(2 * 3600 * 245.0) / 3600 + std::sqrt(2 * 45 / 3600.0), 1e-12);
    EXPECT_NEAR(arc->vx, 150 / arc->duration, 1e-9);
}

TEST(JumpSolver, LimitsLeaveNoPlan)
{
    EXPECT_FALSE(JumpSolver::solve({0, 0}, {100, 760}, defaults).has_value());
    EXPECT_FALSE(JumpSolver::solve({0, 0}, {701, 0}, defaults).has_value());
    PetConfig slow = defaults;
    slow.maxJumpSpeed = 600;
    EXPECT_TRUE(JumpSolver::solve({0, 0}, {600, 0}, slow).has_value());
    EXPECT_FALSE(JumpSolver::solveClear({0, 0}, {600, 0}, slow, {ledge("t", 0, 500, 800)}, QStringLiteral("t"),
        nullptr));
}

TEST(JumpSolver, AnotherSurfaceInTheWayRaisesTheArc)
{
    const std::vector<Surface> clear = {ledge("floor-1", 0, 0, 2000), ledge("t", 200, 300, 600)};
    const auto low = JumpSolver::solveClear({200, 0}, {350, 200}, defaults, clear, QStringLiteral("t"), nullptr);
    ASSERT_TRUE(low.has_value());
    EXPECT_NEAR(low->vy, std::sqrt(2 * 3600 * 245.0), 1e-9);

    // A ledge just above the target catches the lowest arc's descent.
    std::vector<Surface> blocked = clear;
    blocked.push_back(ledge("above", 240, 300, 330));
    const auto higher = JumpSolver::solveClear({200, 0}, {350, 200}, defaults, blocked, QStringLiteral("t"), nullptr);
    ASSERT_TRUE(higher.has_value());
    EXPECT_GT(higher->vy, low->vy);

    // Passing up through a ledge on the way up is fine.
    std::vector<Surface> through = clear;
    through.push_back(ledge("under", 100, 200, 260));
    EXPECT_EQ(JumpSolver::solveClear({200, 0}, {350, 200}, defaults, through, QStringLiteral("t"), nullptr), low);
}

TEST(JumpSolver, ChoiceByCostWithEarlierSurfaceOnTies)
{
    const std::vector<Surface> surfaces = {ledge("here", 0, 0, 400), ledge("a", 100, 500, 800),
        ledge("b", 100, 500, 800)};
    const auto plan = JumpSolver::choose({360, 0}, QStringLiteral("here"), surfaces, defaults, true, nullptr);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->surfaceId, QStringLiteral("a"));
    EXPECT_EQ(plan->target, (Vec2{540, 100}));

    // The same landing behind the heading costs 150 more, so the one ahead wins.
    const std::vector<Surface> twoWays = {ledge("here", 0, 400, 600), ledge("left", 0, 100, 395),
        ledge("right", 0, 605, 900)};
    const auto ahead = JumpSolver::choose({500, 0}, QStringLiteral("here"), twoWays, defaults, false, nullptr);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->surfaceId, QStringLiteral("left"));
}

TEST(HopGait, StagesAndSkips)
{
    HopSettings settings;
    EXPECT_NEAR(settings.airtime(3600), 2 * std::sqrt(60.0 / 3600), 1e-12);
    EXPECT_EQ(settings.airtime(0), 0);

    HopGait hop;
    hop.crouch = 0.1;
    hop.airtime = 0.2;
    hop.landing = 0.1;
    hop.pause = 0.5;
    hop.apex = 30;
    hop.startX = 100;
    hop.dx = 40;
    hop.begin();
    EXPECT_EQ(hop.stage, HopGait::Stage::crouch);
    hop.advance(0.2);
    EXPECT_EQ(hop.stage, HopGait::Stage::air);
    EXPECT_NEAR(hop.x, 120, 1e-9);
    EXPECT_NEAR(hop.offset, 30, 1e-9);
    hop.advance(0.15);
    EXPECT_EQ(hop.stage, HopGait::Stage::land);
    EXPECT_EQ(hop.x, 140);
    EXPECT_EQ(hop.offset, 0);
    hop.advance(10);
    EXPECT_FALSE(hop.stage.has_value());

    HopGait noCrouch = HopGait{};
    noCrouch.airtime = 0.2;
    noCrouch.startX = 0;
    noCrouch.dx = -30;
    noCrouch.begin();
    EXPECT_EQ(noCrouch.stage, HopGait::Stage::air);

    HopGait flat = HopGait{};
    flat.crouch = 0.1;
    flat.landing = 0.1;
    flat.dx = 25;
    flat.begin();
    flat.advance(0.1);
    EXPECT_EQ(flat.stage, HopGait::Stage::land);
    EXPECT_EQ(flat.x, 25);
}

} // namespace
} // namespace nemi
