#include "render/ClipPlan.h"

#include "support/TestText.h"
#include "support/render/FakeClips.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::loopClip;
using test::transitionClip;

using nemi::test::q;

const ClipGoal sitGoal{q("sit"), std::nullopt, std::nullopt};
const ClipGoal standGoal{q("stand"), std::nullopt, std::nullopt};

std::vector<Clip> toStand()
{
    return {transitionClip(q("tr-sit-to-stand"), q("sit"), q("stand")), loopClip(q("idle-stand"), q("stand"))};
}

TEST(ClipPlanTest, ASwappedPlanKeepsWaitingAndHurriesTheLoopTheLongerItWaits)
{
    ClipPlan plan(sitGoal);
    plan.replace(toStand(), standGoal, RequestClass::respond, 10);
    EXPECT_TRUE(plan.urgent());
    EXPECT_EQ(plan.hurryRate(10), 1) << "nothing has waited yet";
    const double early = plan.hurryRate(10.1);
    EXPECT_GT(early, 1);

    plan.replace({loopClip(q("idle-sit"), q("sit"))}, sitGoal, RequestClass::respond, 10.2);
    EXPECT_EQ(plan.planner().waitingSince, 10) << "the new plan waits since the first";
    EXPECT_EQ(plan.hurryRate(10.3), 3) << "fully hurried after the ramp";
    EXPECT_GT(plan.hurryRate(10.3), early);

    const double hurried = plan.secondsToPlay(2, 10.3);
    EXPECT_NEAR(hurried, 2.0 / 3, 1e-9) << "three times as fast";

    // A calm plan is never urgent and lets the loop play at its own pace.
    plan.replace(toStand(), standGoal, RequestClass::calm, 11);
    EXPECT_FALSE(plan.urgent());
    EXPECT_EQ(plan.secondsToPlay(2, 20), 2);
}

TEST(ClipPlanTest, AHeldRequestIsTakenOnlyOnceTheStepsAreDone)
{
    ClipPlan plan(sitGoal);
    plan.replace(toStand(), standGoal, RequestClass::interrupt, 0);
    plan.hold(sitGoal, RequestClass::calm);
    EXPECT_EQ(plan.waitingClass(), RequestClass::interrupt);
    EXPECT_FALSE(plan.takeHeld()) << "steps remain";
    plan.popFirst();
    plan.popFirst();
    EXPECT_FALSE(plan.planned());
    EXPECT_EQ(plan.waitingClass(), std::nullopt);
    const auto held = plan.takeHeld();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->goal, sitGoal);
    EXPECT_FALSE(plan.takeHeld()) << "taken once";

    plan.follow({}, *held, 5);
    EXPECT_FALSE(plan.planned()) << "an empty route plans nothing";
    plan.follow(toStand(), *held, 5);
    EXPECT_EQ(plan.planner().goal, sitGoal);
    EXPECT_EQ(plan.planner().requestClass, RequestClass::calm);
    EXPECT_EQ(plan.planner().waitingSince, 5);
}

TEST(ClipPlanTest, ACutWaitsToStartAtOnceAndDroppingItSaysSo)
{
    ClipPlan plan(sitGoal);
    EXPECT_FALSE(plan.startsWhenReady());
    plan.cutTo(loopClip(q("idle-stand"), q("stand")), standGoal, 0.12, 3);
    EXPECT_TRUE(plan.plans(q("idle-stand")));
    EXPECT_FALSE(plan.plans(q("idle-sit")));
    EXPECT_EQ(plan.waitingClass(), RequestClass::interrupt);
    EXPECT_TRUE(plan.startsWhenReady());
    EXPECT_EQ(plan.startFade(), 0.12);

    plan.hold(sitGoal, RequestClass::calm);
    EXPECT_TRUE(plan.dropSteps()) << "the cut was waiting to start";
    EXPECT_FALSE(plan.planned());
    EXPECT_FALSE(plan.startsWhenReady());
    EXPECT_TRUE(plan.planner().held) << "a held request outlives the steps";
    EXPECT_FALSE(plan.dropSteps());

    plan.clear();
    EXPECT_FALSE(plan.planner().held);
    EXPECT_EQ(plan.goal(), sitGoal) << "the goal is the renderer's, not the plan's";
}

TEST(ClipPlanTest, AnActPlanCommitsAndDropsTheHeldRequest)
{
    ClipPlan plan(sitGoal);
    const Clip act = test::actClip(q("act-stand-hit-mid"), q("stand"), q("hit-mid"));
    const ClipGoal strike{q("stand"), std::nullopt, act};
    plan.hold(sitGoal, RequestClass::calm);
    plan.planAct({act}, strike, 7);
    EXPECT_EQ(plan.waitingClass(), RequestClass::commit);
    EXPECT_EQ(plan.planner().waitingSince, 7);
    EXPECT_FALSE(plan.planner().held);
    plan.planAct({act}, strike, 8);
    EXPECT_EQ(plan.planner().waitingSince, 7) << "a plan already under way keeps its wait";
    plan.planAct({}, strike, 9);
    EXPECT_FALSE(plan.planner().goal) << "nothing to play: no plan";
    EXPECT_FALSE(plan.planner().waitingSince);
}

} // namespace
} // namespace nemi
