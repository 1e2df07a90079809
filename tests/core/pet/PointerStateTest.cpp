#include "core/pet/PointerState.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

const Rect catBounds{450, 0, 100, 110};

TEST(PointerStateTest, ATapIsAShortStillPressOnTheCat)
{
    struct Case {
        const char* label;
        Vec2 press;
        bool inDrawnFrame;
        Vec2 release;
        double seconds;
        bool tap;
    };
    const Case cases[] = {
        {"still and quick", {500, 50}, false, {503, 46}, 0.2, true},
        {"moved seven points", {500, 50}, false, {507, 50}, 0.2, false},
        {"held 0.45 s", {500, 50}, false, {500, 50}, 0.45, false},
        {"beside the box but in the drawn frame", {560, 50}, true, {560, 50}, 0.1, true},
        {"beside the box", {560, 50}, false, {560, 50}, 0.1, false},
    };
    for (const Case& c : cases) {
        PointerState pointer;
        pointer.press(c.press, 1, c.inDrawnFrame, Facing::left);
        EXPECT_EQ(pointer.isTap(c.release, 1 + c.seconds, catBounds), c.tap) << c.label;
    }
    PointerState unpressed;
    EXPECT_FALSE(unpressed.isTap({500, 50}, 1, catBounds)) << "no press";
}

TEST(PointerStateTest, AStepWithoutEventsPollsTheButton)
{
    PointerState pointer;
    EngineInput input;
    input.now = 2;
    input.pointer = Vec2{10, 20};
    input.pointerDown = true;
    const auto first = pointer.polledEvents(input, false, {});
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[0].kind, PointerEvent::Kind::down);
    EXPECT_EQ(first[1].kind, PointerEvent::Kind::drag);
    pointer.endStep(true);
    EXPECT_EQ(pointer.polledEvents(input, false, {}).size(), 1U) << "held: a drag only";

    input.pointerDown = false;
    const auto up = pointer.polledEvents(input, false, {});
    ASSERT_EQ(up.size(), 1U);
    EXPECT_EQ(up[0].kind, PointerEvent::Kind::up);
    pointer.endStep(false);
    EXPECT_TRUE(pointer.polledEvents(input, false, {}).empty());

    // A held cat whose button went up unseen is let go where it was last dragged.
    input.pointer.reset();
    EXPECT_EQ(pointer.polledEvents(input, true, {7, 8})[0].position, (Vec2{7, 8})) << "no sample: at the feet";
    pointer.press({5, 5}, 1, false, Facing::left);
    pointer.grab({5, 5}, 1, {0, 0}, DragSwingSettings{});
    pointer.drag({30, 40}, 1.1, 6);
    EXPECT_EQ(pointer.polledEvents(input, true, {7, 8})[0].position, (Vec2{30, 40}));
}

TEST(PointerStateTest, AThrowIsTheLastTenthOfASecondFadingWhenThePointerStopped)
{
    PointerState pointer;
    pointer.press({0, 0}, 0, false, Facing::right);
    pointer.grab({0, 0}, 0, {0, -40}, DragSwingSettings{});
    EXPECT_EQ(pointer.grabOffset(), (Vec2{0, 40})) << "held where it was grabbed";
    EXPECT_EQ(pointer.velocity(0, 5000), Vec2::zero()) << "one place gives no speed";
    for (int i = 1; i <= 10; ++i) {
        pointer.drag({10.0 * i, 0}, 0.02 * i, 6);
    }
    EXPECT_NEAR(pointer.velocity(0.2, 5000).x, 500, 1e-6) << "the samples of the last 0.1 s";
    EXPECT_NEAR(pointer.velocity(0.27, 5000).x, 250, 1e-6) << "the last sample 0.07 s old";
    EXPECT_EQ(pointer.velocity(0.31, 5000), Vec2::zero()) << "stopped before the release";
    EXPECT_NEAR(pointer.velocity(0.2, 300).x, 300, 1e-6) << "at most the largest throw";
    pointer.letGo();
    EXPECT_FALSE(pointer.grabOffset());
    EXPECT_FALSE(pointer.pressOrigin());
    EngineInput lost;
    EXPECT_EQ(pointer.polledEvents(lost, true, {7, 8})[0].position, (Vec2{7, 8})) << "no sample is left";
}

TEST(PointerStateTest, AHeldCatKeepsItsFacingUntilTheButtonIsUp)
{
    PointerState pointer;
    EXPECT_FALSE(pointer.keepFacing(true));
    pointer.press({0, 0}, 0, false, Facing::left);
    EXPECT_EQ(pointer.keepFacing(true), Facing::left);
    EXPECT_EQ(pointer.keepFacing(false), Facing::left) << "the step the button goes up";
    EXPECT_FALSE(pointer.keepFacing(false));
}

TEST(PointerStateTest, ATapIsReportedForItsStepOnly)
{
    PointerState pointer;
    pointer.tap();
    EXPECT_TRUE(pointer.tapped());
    pointer.beginStep();
    EXPECT_FALSE(pointer.tapped());
}

} // namespace
} // namespace nemi
