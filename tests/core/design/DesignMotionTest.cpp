#include "core/design/NemiHapticThrottle.h"
#include "core/design/NemiIndicators.h"
#include "core/design/NemiMotion.h"
#include "core/design/NemiSparkles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nemi {
namespace {

TEST(SpringCurve, StartsAtRestAndSettlesOnTheTarget)
{
    for (const NemiMotion motion : {NemiMotion::press, NemiMotion::pop, NemiMotion::morph, NemiMotion::settle}) {
        const SpringCurve spring = motionCurve(motion, false).spring;
        EXPECT_DOUBLE_EQ(spring.progress(0), 0);
        const double settled = spring.settlingSeconds();
        EXPECT_GT(settled, spring.response / 2);
        EXPECT_LT(settled, 4 * spring.response);
        EXPECT_NEAR(spring.progress(settled), 1, 2e-3);
    }
    // Under-damped springs overshoot; the critically damped one never does.
    const auto peak = [](const SpringCurve& spring) {
        double most = 0;
        for (double t = 0; t < spring.settlingSeconds(); t += 0.002) {
            most = std::max(most, spring.progress(t));
        }
        return most;
    };
    EXPECT_GT(peak(motionCurve(NemiMotion::press, false).spring), 1.05);
    EXPECT_LE(peak(motionCurve(NemiMotion::settle, false).spring), 1.0);
}

TEST(NemiMotion, BecomesTheCrossfadeUnderReducedMotion)
{
    EXPECT_EQ(motionCurve(NemiMotion::pop, false), (MotionCurve{MotionCurve::Kind::spring, {0.4, 0.65}, 0}));
    EXPECT_EQ(motionCurve(NemiMotion::fade, false), (MotionCurve{MotionCurve::Kind::easeOut, {}, 0.18}));
    for (const NemiMotion motion : {NemiMotion::press, NemiMotion::pop, NemiMotion::morph, NemiMotion::settle, NemiMotion::fade}) {
        EXPECT_EQ(motionCurve(motion, true), crossfade);
    }
}

TEST(MotionCurve, RunsFromZeroToOneOverItsLength)
{
    const MotionCurve fade = motionCurve(NemiMotion::fade, false);
    const MotionCurve settle = motionCurve(NemiMotion::settle, false);
    const struct {
        const char* name;
        MotionCurve curve;
        double seconds;
        double atHalf; // progress half-way through
    } cases[] = {
        // Fast out of the start: seven eighths of the way at half time.
        {"fade", fade, 0.18, 0.875},
        // Slow at both ends, half-way at half time.
        {"crossfade", crossfade, 0.15, 0.5},
        {"settle", settle, settle.spring.settlingSeconds(), settle.spring.progress(settle.spring.settlingSeconds() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.curve.seconds(), c.seconds);
        EXPECT_DOUBLE_EQ(c.curve.progress(-1), 0);
        EXPECT_DOUBLE_EQ(c.curve.progress(0), 0);
        EXPECT_NEAR(c.curve.progress(c.seconds / 2), c.atHalf, 1e-9);
        // Its end is exact, however far the spring still had to go.
        EXPECT_DOUBLE_EQ(c.curve.progress(c.seconds), 1);
        EXPECT_DOUBLE_EQ(c.curve.progress(c.seconds + 5), 1);
    }
    EXPECT_NEAR(MotionCurve::easeInOut(0.25), 0.0625, 1e-12);
    EXPECT_NEAR(MotionCurve::easeInOut(0.75), 0.9375, 1e-12);
}

TEST(NemiHapticThrottle, LetsEverydayFeedbackThroughOnceASecond)
{
    using K = NemiHapticKind;
    struct Step {
        K kind;
        double at;
        bool passes;
    };
    const std::vector<std::vector<Step>> cases = {
        {{K::press, 10.0, true}, {K::press, 10.5, false}},
        {{K::press, 10.0, true}, {K::press, 11.0, true}},
        // A selection plays nothing but still counts.
        {{K::selection, 10.0, true}, {K::press, 10.3, false}},
        // Success always passes and restarts the second.
        {{K::press, 10.0, true}, {K::success, 10.1, true}, {K::press, 10.6, false}, {K::press, 11.1, true}},
        {{K::failure, 10.0, true}, {K::failure, 10.1, true}},
        // The very first call passes whenever it comes.
        {{K::send, 0.2, true}},
    };
    for (const auto& steps : cases) {
        NemiHapticThrottle throttle;
        for (const Step& step : steps) {
            EXPECT_EQ(throttle.admit(step.kind, step.at), step.passes) << "at " << step.at;
        }
    }
    EXPECT_EQ(hapticPattern(K::press), HapticPattern::alignment);
    EXPECT_EQ(hapticPattern(K::success), HapticPattern::levelChange);
    EXPECT_FALSE(hapticPattern(K::selection).has_value());
    EXPECT_FALSE(hapticPattern(K::failure).has_value());
}

TEST(NemiSparkleBurst, FliesEachStarOutAndFadesItWithinItsTime)
{
    const auto drawn = [](double elapsed, int index) -> std::optional<NemiSparkleBurst::Star> {
        for (const auto& star : NemiSparkleBurst::frame(elapsed)) {
            if (star.index == index) {
                return star;
            }
        }
        return std::nullopt;
    };
    // Spark 5 waits 0.1 s: still there, faint, at 1.25 s (t = 0.958), gone at 1.3 s.
    const auto late = drawn(1.25, 5);
    ASSERT_TRUE(late.has_value());
    EXPECT_NEAR(late->opacity, 1 - (1.15 / 1.2 - 0.55) / 0.45, 1e-9);
    EXPECT_LT(late->opacity, 0.1);
    EXPECT_FALSE(drawn(1.3, 5).has_value());
    // Not yet started, and both bounds left out.
    EXPECT_FALSE(drawn(0.05, 5).has_value());
    EXPECT_FALSE(drawn(0.0, 0).has_value());
    EXPECT_FALSE(drawn(1.2, 0).has_value());

    // At t = 0.3 the star is at its largest; from t = 0.5 on, its own size.
    const auto grown = drawn(0.36, 0);
    ASSERT_TRUE(grown.has_value());
    EXPECT_NEAR(grown->side, 26 * 1.15, 1e-9);
    EXPECT_NEAR(drawn(0.7, 0)->side, 26, 1e-9);
    // Spark 0 heads up and to the right (y down), all the way out at the end.
    const auto far = drawn(1.1999, 0);
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(std::hypot(far->offset.x(), far->offset.y()), 78, 0.01);
    EXPECT_GT(far->offset.x(), 0);
    EXPECT_LT(far->offset.y(), 0);
}

TEST(NemiIndicators, PulseTheToesAndHopTheDotsOnOneClock)
{
    using NemiIndicators::dotLift;
    using NemiIndicators::toeOpacity;
    EXPECT_NEAR(toeOpacity(100.16, 1), 1.0, 1e-9);
    EXPECT_NEAR(toeOpacity(100.16, 3), 0.3, 1e-9);
    EXPECT_NEAR(toeOpacity(100.0, 0), 1.0, 1e-9);
    for (int toe = 0; toe < 4; ++toe) {
        EXPECT_DOUBLE_EQ(toeOpacity(std::nullopt, toe), 1.0);
    }
    // A dot is highest a fifth into its cycle and rests from 0.4 on.
    EXPECT_NEAR(dotLift(0.2 * 1.2, 0, 8), 0.6 * 8, 1e-9);
    EXPECT_NEAR(dotLift(0.4 * 1.2, 0, 8), 0, 1e-9);
    EXPECT_NEAR(dotLift(0.9 * 1.2, 0, 8), 0, 1e-9);
    // Each dot starts 0.168 s after the one to its left.
    EXPECT_NEAR(dotLift(0.24 + 0.168, 1, 8), 0.6 * 8, 1e-9);
    EXPECT_DOUBLE_EQ(dotLift(std::nullopt, 2, 8), 0);
}

} // namespace
} // namespace nemi
