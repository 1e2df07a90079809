#include "overlay/EngineInputs.h"

#include "overlay/GaitHold.h"

#include "support/overlay/RecordingCatRenderer.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

const std::vector<ScreenDesc> noScreens;
const std::vector<Surface> noSurfaces;

OverlayFrame frameAt(double now, double alpha, bool paused)
{
    return {.now = now,
        .screens = noScreens,
        .surfaces = noSurfaces,
        .pointer = {300, 200},
        .pointerDown = true,
        .alpha = alpha,
        .paused = paused};
}

TEST(EngineInputs, TheEngineIsPausedByThePersonOrWhileTheCatIsFadedOut)
{
    struct Case {
        double alpha;
        bool paused;
        bool enginePaused;
    };
    for (const Case c : {Case{1, false, false}, Case{0.5, false, false}, Case{0, false, true}, Case{1, true, true}}) {
        GaitHold hold;
        const EngineInput input = EngineInputs::of(frameAt(4, c.alpha, c.paused), {}, nullptr, hold, CatSize::regular);
        EXPECT_EQ(input.paused, c.enginePaused) << "alpha " << c.alpha << " paused " << c.paused;
        EXPECT_EQ(input.pointer, (Vec2{300, 200}));
        EXPECT_TRUE(input.pointerDown);
        EXPECT_EQ(input.now, 4);
    }
}

TEST(EngineInputs, TheRenderersGaitHoldsTheEngineBackAndItsCarryScalesWithTheCatsSize)
{
    GaitHold hold;
    const MotionCapabilities capabilities{.canTurn = true, .canHop = true};
    const EngineInput bare = EngineInputs::of(frameAt(0, 1, false), capabilities, nullptr, hold, CatSize::large);
    EXPECT_EQ(bare.capabilities, capabilities);
    EXPECT_EQ(bare.gaitReadiness, GaitReadiness::unrestricted()) << "no renderer holds nothing back";
    EXPECT_TRUE(bare.seated) << "a cat not drawn counts as seated";

    test::RecordingCatRenderer cat;
    cat.holdsGaitAnswer = true;
    cat.readinessAnswer = {.ready = false, .timeUntilReady = 0.5, .allowedSpeed = 40};
    cat.carriedSpeedAnswer = 60;
    const EngineInput held = EngineInputs::of(frameAt(10, 1, false), capabilities, &cat, hold, CatSize::large);
    EXPECT_EQ(held.gaitReadiness,
        (GaitReadiness{
            .ready = false, .timeUntilReady = 0.5, .allowedSpeed = 40, .carry = 60 * multiplier(CatSize::large)}));
    EXPECT_FALSE(held.seated);
    EXPECT_TRUE(EngineInputs::of(frameAt(13, 1, false), capabilities, &cat, hold, CatSize::large).gaitReadiness.ready)
        << "the hold lets the engine go after its budget";
}

TEST(EngineInputs, TheCatsReachIsItsDrawnFrameAroundTheFeetItWasDrawnAt)
{
    EXPECT_EQ(EngineInputs::reachOf(Rect{940, 0, 100, 140}, Vec2{980, 0}), (DrawnReach{40, 60}));
    EXPECT_EQ(EngineInputs::reachOf(Rect{}, Vec2{980, 0}), std::nullopt) << "a cat out of sight reaches nowhere";
}

} // namespace
} // namespace nemi
