#include "core/pet/DriveState.h"
#include "core/pet/JumpState.h"
#include "core/pet/PerchState.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

const std::vector<ScreenDesc> twoScreens = {
    {1, {0, 0, 1440, 900}, {0, 40, 1440, 835}},
    {2, {1440, 0, 1280, 800}, {1500, 0, 1220, 775}},
};

TEST(PerchStateTest, APerchSpansItsScreenUntilTheScreenIsGone)
{
    PerchState perch;
    perch.surface = Surface{QStringLiteral("perch-1600-300"), std::nullopt, 300, 1400, 1700};
    perch.screenId = 2;
    EXPECT_TRUE(perch.is(QStringLiteral("perch-1600-300")));
    EXPECT_FALSE(perch.is(std::nullopt));
    ASSERT_EQ(perch.screen(twoScreens), &twoScreens[1]);
    perch.refresh(twoScreens);
    EXPECT_EQ(perch.surface->x0, 1500) << "the usable width of its screen";
    EXPECT_EQ(perch.surface->x1, 2720);

    const std::vector<ScreenDesc> one = {twoScreens[0]};
    EXPECT_EQ(perch.screen(one), nullptr);
    perch.refresh(one);
    EXPECT_EQ(perch.surface->x0, 1500) << "left as it was";
    perch.drop();
    EXPECT_FALSE(perch.surface);
    EXPECT_FALSE(perch.screenId);
    EXPECT_FALSE(perch.is(QStringLiteral("perch-1600-300")));
}

TEST(DriveStateTest, TheHeadingIsTheTurnsThenTheOneAboutToTurnToThenTheFacing)
{
    DriveState drive;
    EXPECT_EQ(drive.heading(Facing::left), Facing::left);
    drive.pendingHeading = Facing::right;
    EXPECT_EQ(drive.heading(Facing::left), Facing::right);
    drive.turn = DriveState::Turn{Facing::left, 0.3, 0.2};
    EXPECT_EQ(drive.heading(Facing::right), Facing::left);
    EXPECT_EQ(drive.turnProgress(), 1) << "never past the end";
    drive.turn->elapsed = 0.05;
    EXPECT_DOUBLE_EQ(drive.turnProgress(), 0.25);

    drive.target = 120;
    drive.restIn = 0.4;
    drive.speed = 80;
    drive.beginStep();
    EXPECT_EQ(drive.target, 0);
    EXPECT_FALSE(drive.restIn);
    EXPECT_FALSE(drive.pendingHeading);
    EXPECT_EQ(drive.speed, 80) << "the motion itself goes on";
    drive.stop();
    EXPECT_EQ(drive.speed, 0);
    EXPECT_TRUE(drive.turn) << "stopping does not end a turn";
}

TEST(JumpStateTest, AGatherTellsItsProgressFromTheCrouchAndPausesMoveItsDeadlines)
{
    JumpState jump;
    EXPECT_FALSE(jump.intent(5, {}));
    jump.gather = JumpState::Gather{JumpPlan{0, 0, 0, {300, 200}, QStringLiteral("4711-0")}, 0.5, std::nullopt};
    EXPECT_FALSE(jump.intent(5, {})) << "still getting into position";
    jump.gather->start = 5;
    jump.until = 6;
    const auto intent = jump.intent(5.2, {100, 0});
    ASSERT_TRUE(intent);
    EXPECT_NEAR(intent->progress, 0.4, 1e-9);
    EXPECT_NEAR(intent->remaining, 0.3, 1e-9);
    EXPECT_EQ(intent->offset, (Vec2{200, 200}));
    jump.shiftDeadlines(1);
    EXPECT_EQ(jump.gather->start, 6);
    EXPECT_EQ(jump.until, 7);
    EXPECT_EQ(jump.intent(5.9, {})->progress, 0) << "before the crouch began";
}

} // namespace
} // namespace nemi
