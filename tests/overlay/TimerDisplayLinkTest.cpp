#include "overlay/TimerDisplayLink.h"

#include "support/overlay/X11Session.h"

#include <QScreen>

#include <vector>

namespace nemi {
namespace {

struct LinkFrame {
    double timestamp;
    double target;
};

class TimerDisplayLinkTest : public test::X11Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(X11Test::SetUp());
        view = std::make_unique<QWidget>();
        link = std::make_unique<TimerDisplayLink>(view.get());
        link->setAction([this](double timestamp, double target) { frames.push_back({timestamp, target}); });
    }

    void waitForFrames(std::size_t count)
    {
        ASSERT_TRUE(processEventsUntil([&] { return frames.size() >= count; })) << frames.size() << " frames";
    }

    // Runs the event loop while a second link at the same rate delivers a few
    // frames: long enough for the tested one to have fired, however busy the
    // machine is.
    void waitThroughFrames()
    {
        TimerDisplayLink witness(view.get());
        int ticks = 0;
        witness.setAction([&](double, double) { ++ticks; });
        ASSERT_TRUE(processEventsUntil([&] { return ticks >= 3; })) << ticks << " frames of the second link";
    }

    std::unique_ptr<QWidget> view;
    std::unique_ptr<TimerDisplayLink> link;
    std::vector<LinkFrame> frames;
};

TEST_F(TimerDisplayLinkTest, FramesFollowThePreferredRateButNeverOutrunTheScreen)
{
    const double screenRate = view->screen()->refreshRate();
    ASSERT_GT(screenRate, 1.0);

    link->setPreferredRange(FrameRateRange::forRate(24));
    EXPECT_DOUBLE_EQ(link->interval(), 1.0 / 24);
    waitForFrames(3);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].target - frames[i].timestamp, 1.0 / 24, 1e-9);
        EXPECT_GE(frames[i].timestamp, frames[i - 1].target - 1e-9) << "targets never go backwards";
    }

    link->setPreferredRange(FrameRateRange::forRate(static_cast<float>(screenRate * 2)));
    EXPECT_DOUBLE_EQ(link->interval(), 1.0 / screenRate);
}

TEST_F(TimerDisplayLinkTest, APausedLinkDeliversNothingUntilResumed)
{
    waitForFrames(1);
    link->setPaused(true);
    EXPECT_TRUE(link->isPaused());
    const std::size_t before = frames.size();
    waitThroughFrames();
    EXPECT_EQ(frames.size(), before);

    link->setPaused(false);
    waitForFrames(before + 1);
}

TEST_F(TimerDisplayLinkTest, AnInvalidatedLinkStaysSilent)
{
    link->invalidate();
    link->setPaused(true);
    link->setPaused(false);
    link->setPreferredRange(FrameRateRange::forRate(120));
    waitThroughFrames();
    EXPECT_TRUE(frames.empty());
}

TEST_F(TimerDisplayLinkTest, AFrameMayDestroyItsLink)
{
    int calls = 0;
    link->setAction([&](double, double) {
        ++calls;
        link.reset();
    });
    ASSERT_TRUE(processEventsUntil([&] { return calls > 0; }));
    waitThroughFrames();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace nemi
