#include "overlay/FrameRatePolicy.h"

#include "core/pet/PetSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace nemi {
namespace {

using FrameRatePolicy::Inputs;

Inputs calm()
{
    return Inputs{};
}

TEST(FrameRatePolicy, EachStateGetsTheRateItsMotionNeeds)
{
    const struct {
        const char* what;
        std::function<void(Inputs&)> change;
        float rate;
    } cases[] = {
        {"standing still", [](Inputs&) {}, 30},
        {"placed", [](Inputs& in) { in.locomotion = LocomotionState::placed; }, 30},
        {"pressed", [](Inputs& in) { in.pointerDown = true; }, 120},
        {"dragged", [](Inputs& in) { in.phase = PetPhase::dragged; }, 120},
        {"jumping", [](Inputs& in) { in.jumping = true; }, 120},
        {"falling", [](Inputs& in) { in.phase = PetPhase::falling; }, 120},
        {"thrown", [](Inputs& in) { in.phase = PetPhase::thrown; }, 120},
        {"crouching", [](Inputs& in) { in.locomotion = LocomotionState::crouch; }, 120},
        {"in the air", [](Inputs& in) { in.locomotion = LocomotionState::air; }, 120},
        {"landing", [](Inputs& in) { in.locomotion = LocomotionState::land; }, 120},
        {"held", [](Inputs& in) { in.locomotion = LocomotionState::held; }, 120},
        {"just over 200 pt/s", [](Inputs& in) { in.speed = 200.01; }, 120},
        {"exactly 200 pt/s", [](Inputs& in) { in.speed = 200; }, 30},
        {"walking phase", [](Inputs& in) { in.phase = PetPhase::walking; }, 60},
        {"turning", [](Inputs& in) { in.locomotion = LocomotionState::turn; }, 60},
        {"starting", [](Inputs& in) { in.locomotion = LocomotionState::start; }, 60},
        {"walking", [](Inputs& in) { in.locomotion = LocomotionState::walk; }, 60},
        {"running", [](Inputs& in) { in.locomotion = LocomotionState::run; }, 60},
        {"stopping", [](Inputs& in) { in.locomotion = LocomotionState::stop; }, 60},
        {"fading", [](Inputs& in) { in.fading = true; }, 60},
        {"hurrying", [](Inputs& in) { in.hurrying = true; }, 60},
        {"pointer near", [](Inputs& in) { in.pointerAwake = true; }, 60},
    };
    for (const auto& c : cases) {
        Inputs in = calm();
        in.displayMaxRate = 120;
        c.change(in);
        EXPECT_EQ(FrameRatePolicy::rate(in), c.rate) << c.what;
    }
}

TEST(FrameRatePolicy, TheFastRateIsTheDisplaysWithin60To120AndLowPowerCapsItAt60)
{
    const struct {
        int displayMaxRate;
        bool lowPower;
        float fast;
    } cases[] = {
        {144, false, 120},
        {120, false, 120},
        {75, false, 75},
        {48, false, 60},
        {144, true, 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameRatePolicy::fastRate(c.displayMaxRate, c.lowPower), c.fast) << c.displayMaxRate;
        Inputs dragged = calm();
        dragged.phase = PetPhase::dragged;
        dragged.displayMaxRate = c.displayMaxRate;
        dragged.lowPower = c.lowPower;
        EXPECT_EQ(FrameRatePolicy::rate(dragged), c.fast) << c.displayMaxRate;
    }

    Inputs still = calm();
    still.lowPower = true;
    EXPECT_EQ(FrameRatePolicy::rate(still), 30.0f) << "low power keeps the calm rate";
}

// The engine's snapshot gives the motion, the frame the press and the fade,
// which counts only strictly between hidden and fully shown.
TEST(FrameRatePolicy, InputsTakeTheMotionFromTheSnapshotAndTheFadeFromTheFrame)
{
    const std::vector<ScreenDesc> screens;
    const std::vector<Surface> surfaces;
    PetSnapshot snapshot;
    snapshot.phase = PetPhase::walking;
    snapshot.locomotion = LocomotionState::run;
    snapshot.velocity = {30, -40};
    const struct {
        double alpha;
        bool fading;
    } fades[] = {{0, false}, {0.01, true}, {0.99, true}, {1, false}};
    for (const auto& f : fades) {
        const OverlayFrame frame{.screens = screens, .surfaces = surfaces, .pointerDown = true, .alpha = f.alpha};
        const Inputs in = FrameRatePolicy::inputsOf(snapshot, frame, {.displayMaxRate = 144, .flying = true});
        EXPECT_EQ(in.fading, f.fading) << f.alpha;
        EXPECT_EQ(in, (Inputs{.phase = PetPhase::walking,
                          .locomotion = LocomotionState::run,
                          .speed = 50,
                          .pointerDown = true,
                          .displayMaxRate = 144,
                          .fading = f.fading,
                          .flying = true}))
            << f.alpha;
    }
}

} // namespace
} // namespace nemi
