#include "ui/design/MotionTimeline.h"

#include "support/platform/ManualTimers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nemi {
namespace {

using std::chrono::milliseconds;

TEST(MotionTimeline, StepsAlongTheCurveOnTheTimersAndEndsExactlyAtOne)
{
    ManualTimers timers;
    MotionTimeline timeline(timers);
    std::vector<double> steps;
    int done = 0;
    timeline.start(crossfade, [&](double progress) { steps.push_back(progress); }, [&] { ++done; });
    EXPECT_EQ(steps, std::vector<double>{0.0});
    EXPECT_TRUE(timeline.isRunning());

    timers.advance(milliseconds(75));
    ASSERT_GE(steps.size(), 5U);
    EXPECT_NEAR(steps.back(), crossfade.progress(0.064), 1e-9);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i], steps[i - 1]);
    }
    EXPECT_EQ(done, 0);

    timers.advance(milliseconds(200));
    EXPECT_DOUBLE_EQ(steps.back(), 1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(timeline.isRunning());
    EXPECT_EQ(timers.pending(), 0U);
}

TEST(MotionTimeline, StopsWhereItIsAndHandsOverToTheNextMotion)
{
    ManualTimers timers;
    auto timeline = std::make_unique<MotionTimeline>(timers);
    int steps = 0;
    int done = 0;
    timeline->start(crossfade, [&](double) { ++steps; }, [&] { ++done; });
    timers.advance(milliseconds(32));
    timeline->stop();
    const int stoppedAt = steps;
    timers.advance(milliseconds(500));
    EXPECT_EQ(steps, stoppedAt);
    EXPECT_EQ(done, 0);

    // A step that starts another motion ends the frame it ran in: only the
    // new motion goes on, and it finishes once.
    std::vector<double> second;
    timeline->start(crossfade, [&](double progress) {
        if (progress > 0 && second.empty()) {
            timeline->start(motionCurve(NemiMotion::fade, false), [&](double p) { second.push_back(p); }, [&] { ++done; });
        }
    });
    timers.advance(milliseconds(16));
    EXPECT_EQ(timers.pending(), 1U);
    // The motion that ends may let its owner go.
    timers.advance(milliseconds(400));
    EXPECT_DOUBLE_EQ(second.back(), 1.0);
    EXPECT_EQ(done, 1);
    timeline->start(crossfade, [](double) {}, [&] { timeline.reset(); });
    timers.advance(milliseconds(400));
    EXPECT_EQ(timeline, nullptr);
}

} // namespace
} // namespace nemi
