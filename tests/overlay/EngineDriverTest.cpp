#include "overlay/EngineDriver.h"

#include "core/pet/SurfaceExtractor.h"
#include "overlay/BaseEngineConfig.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

const std::vector<ScreenDesc> driverScreens{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};

// The driver of a cat standing at (500, 0) on one screen, run without a
// display: frames come from the test.
class EngineDriverTest : public ::testing::Test {
protected:
    EngineDriverTest()
    {
        driver.engine().stand({500, 0});
    }

    // One frame of dt seconds.
    void frame(double dt)
    {
        now += dt;
        EngineInput input;
        input.now = now;
        input.pointer = pointer;
        input.pointerDown = driver.pointerDown();
        input.hitRect = Rect{460, 0, 80, 96};
        driver.advance(input, dt, floors, driverScreens);
    }

    EngineDriver driver{PetEngine(BaseEngineConfig::petConfig(), {500, 0}, driverScreens, 1), BaseEngineConfig::stepper(),
        BaseEngineConfig::dragFollow()};
    const std::vector<Surface> floors = SurfaceExtractor::floors(driverScreens);
    const Vec2 onCat{500, 40};
    Vec2 pointer = onCat;
    double now = 100;
};

TEST(EngineDriverSteps, TwoStepsAFrameAtSixtyHertzAndOnlyTheFirstGetsTheEvents)
{
    EngineInput frame;
    frame.now = 10;
    const std::vector<PointerEvent> events{{PointerEventKind::down, {1, 2}, 9.99}, {PointerEventKind::up, {1, 2}, 9.995}};

    std::vector<EngineInput> inputs;
    EngineDriver::stepInputs(frame, 2, 1.0 / 120, events, inputs);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_DOUBLE_EQ(inputs[0].now, 10 - 1.0 / 120);
    EXPECT_EQ(inputs[0].pointerEvents, events) << "a press and its release reach the engine together";
    EXPECT_DOUBLE_EQ(inputs[1].now, 10);
    EXPECT_TRUE(inputs[1].pointerEvents.empty());

    // The storage is reused: the previous frame's events reach no step of the next.
    EngineDriver::stepInputs(frame, 3, 1.0 / 120, {}, inputs);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_DOUBLE_EQ(inputs[0].now, 10 - 2.0 / 120);
    for (const EngineInput& input : inputs) {
        EXPECT_TRUE(input.pointerEvents.empty());
    }

    EngineDriver::stepInputs(frame, 0, 1.0 / 120, events, inputs);
    EXPECT_TRUE(inputs.empty());
}

// The overlay's windows take presses on the drawn cat only: a press read
// after the cat walked on, beside the frame the step has, is the cat's.
TEST_F(EngineDriverTest, APressTheOverlayTookBesideWhereTheCatNowIsPicksItUp)
{
    driver.press({440, 40}, now);
    pointer = {400, 60};
    driver.drag(pointer, now + 0.01);
    frame(1.0 / 60);
    EXPECT_EQ(driver.engine().snapshot().phase, PetPhase::dragged);
    EXPECT_NEAR(driver.engine().snapshot().feet.x, 460, 1e-9) << "held where it stood, moved as far as the hand";
}

TEST_F(EngineDriverTest, AFrameShorterThanAStepKeepsItsEventsForTheNextStep)
{
    driver.press(onCat, now);
    frame(0.004);
    EXPECT_EQ(driver.lastPlan().count, 0);
    EXPECT_EQ(driver.pointerEvents().pending().size(), 1u);
    EXPECT_TRUE(driver.pointerDown());

    frame(0.006);
    EXPECT_EQ(driver.lastPlan().count, 1);
    EXPECT_TRUE(driver.pointerEvents().empty()) << "the step took them";
}

TEST_F(EngineDriverTest, ATapInTheFirstOfAFramesStepsIsReportedForTheFrameOnly)
{
    frame(1.0 / 60);
    driver.press(onCat, now + 0.001);
    driver.release(onCat, now + 0.002);
    frame(1.0 / 60);
    ASSERT_EQ(driver.lastPlan().count, 2);
    EXPECT_TRUE(driver.tapped()) << "told though the frame's last step saw no tap";
    EXPECT_FALSE(driver.engine().snapshot().tapped);
    frame(1.0 / 60);
    EXPECT_FALSE(driver.tapped());
}

TEST_F(EngineDriverTest, AStallRunsAtMostThirtyStepsAndDrawsTheLatestSnapshot)
{
    frame(1.0 / 60);
    EXPECT_EQ(driver.lastPlan().count, 2);

    frame(2.0);
    EXPECT_EQ(driver.lastPlan().count, 30);
    EXPECT_TRUE(driver.lastPlan().truncated);
    EXPECT_EQ(driver.drawnSnapshot(), driver.engine().snapshot());
}

TEST_F(EngineDriverTest, APressAndDragCarryTheCatAndTheDrawnFeetFollowWithoutJumping)
{
    frame(1.0 / 60);
    driver.press(onCat, now);
    for (int i = 1; i <= 30; ++i) {
        pointer = {onCat.x + 8.0 * i, onCat.y + 12.0 * i};
        driver.drag(pointer, now);
        frame(1.0 / 60);
        EXPECT_LT(std::abs(driver.displayFeet().x - driver.drawnSnapshot().feet.x), 40) << "frame " << i;
    }
    EXPECT_EQ(driver.engine().snapshot().phase, PetPhase::dragged);
    EXPECT_GT(driver.drawnSnapshot().feet.y, 200);

    driver.release(pointer, now);
    EXPECT_FALSE(driver.pointerDown());
    for (int i = 0; i < 120; ++i) {
        frame(1.0 / 60);
    }
    EXPECT_NE(driver.engine().snapshot().phase, PetPhase::dragged);
}

TEST_F(EngineDriverTest, AChangeMadeBetweenFramesIsTakenOverWithoutBlending)
{
    frame(1.0 / 60);
    frame(0.013);
    ASSERT_GT(driver.lastPlan().alpha, 0);
    driver.engine().stand({1200, 0});
    frame(0.001);
    EXPECT_EQ(driver.drawnSnapshot(), driver.engine().snapshot()) << "never drawn halfway between the two spots";
    EXPECT_DOUBLE_EQ(driver.displayFeet().x, 1200);

    driver.press(onCat, now);
    driver.dropPointer();
    EXPECT_FALSE(driver.pointerDown());
    EXPECT_TRUE(driver.pointerEvents().empty());
}

} // namespace
} // namespace nemi
