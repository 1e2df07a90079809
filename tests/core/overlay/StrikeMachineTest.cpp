#include "core/overlay/StrikeMachine.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A machine brought to a stage the normal way, one second per stage.
StrikeMachine machineAt(StrikeStage stage)
{
    StrikeMachine machine;
    machine.begin(0);
    double t = 0;
    for (const StrikeStage next :
        {StrikeStage::staging, StrikeStage::posing, StrikeStage::acting, StrikeStage::holding}) {
        if (machine.stage == stage) {
            break;
        }
        machine.advance(next, ++t);
    }
    if (stage == StrikeStage::done) {
        machine.finish(StrikeOutcome::hit, ++t);
    }
    return machine;
}

TEST(StrikeMachineTest, MovesOnlyForwardOneStageAtATimeAndReachesDoneOnlyByFinishing)
{
    for (const StrikeStage stage : allCases<StrikeStage>) {
        SCOPED_TRACE(rawValue(stage).toStdString());
        StrikeMachine machine = machineAt(stage);
        ASSERT_EQ(machine.stage, stage);
        const StrikeMachine before = machine;
        EXPECT_FALSE(machine.advance(StrikeStage::done, 50));
        EXPECT_EQ(machine, before);
        machine.finish(StrikeOutcome::cancelled, 60);
        EXPECT_TRUE(machine.isDone());
        EXPECT_EQ(machine.outcome, stage == StrikeStage::done ? StrikeOutcome::hit : StrikeOutcome::cancelled)
            << "the first outcome stays";
    }

    StrikeMachine machine;
    EXPECT_FALSE(machine.advance(StrikeStage::posing, 1)) << "no skipping the fade-out";
    EXPECT_TRUE(machine.advance(StrikeStage::staging, 1));
    EXPECT_TRUE(machine.advance(StrikeStage::posing, 2));
    EXPECT_EQ(machine.entered.at(StrikeStage::posing), 2);
    EXPECT_FALSE(machine.advance(StrikeStage::staging, 3)) << "no way back";
    EXPECT_TRUE(machine.advance(StrikeStage::holding, 3)) << "a contact before the act's start was told";
    EXPECT_TRUE(StrikeStageRules::isLegal(StrikeStage::posing, StrikeStage::acting));
    EXPECT_FALSE(StrikeStageRules::isLegal(StrikeStage::done, StrikeStage::queued));
    EXPECT_EQ(fromRaw<StrikeStage>(u"holding"), StrikeStage::holding);
    EXPECT_EQ(fromRaw<StrikeStage>(u"Holding"), std::nullopt);
}

TEST(StrikeMachineTest, AStrikeRunsOutSixAndAHalfSecondsAfterItsStartOrEightAfterLanding)
{
    StrikeMachine never;
    EXPECT_EQ(never.expiry(1e9), std::nullopt) << "never begun";

    StrikeMachine machine;
    machine.begin(10.0);
    machine.begin(14.0);
    EXPECT_EQ(machine.expiry(16.5), std::nullopt);
    EXPECT_EQ(machine.expiry(16.51), StrikeOutcome::timedOut);

    machine.advance(StrikeStage::staging, 10.5);
    machine.advance(StrikeStage::posing, 11.0);
    machine.advance(StrikeStage::holding, 12.0);
    EXPECT_EQ(machine.expiry(20.0), std::nullopt) << "landed: the start no longer counts";
    EXPECT_EQ(machine.expiry(20.01), StrikeOutcome::hit);

    machine.finish(StrikeOutcome::cancelled, 13);
    machine.finish(StrikeOutcome::hit, 14);
    EXPECT_EQ(machine.outcome, StrikeOutcome::cancelled);
    EXPECT_EQ(machine.expiry(30), std::nullopt);
}

TEST(StrikeMachineTest, PosedAndLandedStayTrueAndMotionEndsWithTheStrike)
{
    StrikeMachine machine = machineAt(StrikeStage::acting);
    EXPECT_TRUE(machine.hasPosed());
    EXPECT_TRUE(machine.inMotion());
    EXPECT_FALSE(machine.hasLanded());
    machine.advance(StrikeStage::holding, 9);
    machine.finish(StrikeOutcome::hit, 10);
    EXPECT_TRUE(machine.hasPosed());
    EXPECT_TRUE(machine.hasLanded());
    EXPECT_FALSE(machine.inMotion());

    StrikeMachine early = machineAt(StrikeStage::staging);
    early.finish(StrikeOutcome::unsupported, 3);
    EXPECT_FALSE(early.hasPosed());
}

} // namespace
} // namespace nemi
