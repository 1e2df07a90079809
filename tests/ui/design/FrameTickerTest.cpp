// The design's frame ticker over a manual clock and settings the test turns.

#include "ui/design/FrameTicker.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nemi {
namespace {

// A view that counts its paints.
class CountingView final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class FrameTickerTest : public ::testing::Test {
protected:
    void tick()
    {
        design.timers.advance(FrameTicker::frameInterval);
        QCoreApplication::sendPostedEvents();
    }

    QApplication& app = test::designApplication();
    test::TestDesign design;
    CountingView view;
};

TEST_F(FrameTickerTest, RedrawsAtMostThirtyTimesASecondOnlyWhileShown)
{
    view.resize(40, 40);
    FrameTicker ticker(design.context, view);
    EXPECT_FALSE(ticker.isTicking()) << "not yet shown";
    EXPECT_EQ(design.timers.pending(), 0U);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(ticker.isTicking());
    EXPECT_EQ(design.timers.nextDelay(), FrameTicker::frameInterval);
    EXPECT_GE(FrameTicker::frameInterval.count() * 30, 1000);
    const int before = view.paints;
    for (int frame = 0; frame < 3; ++frame) {
        tick();
    }
    EXPECT_EQ(view.paints - before, 3) << "one redraw a tick";
    EXPECT_EQ(design.timers.pending(), 1U) << "one tick waits at a time";

    view.hide();
    EXPECT_FALSE(ticker.isTicking());
    EXPECT_EQ(design.timers.pending(), 0U);
    view.show();
    EXPECT_TRUE(ticker.isTicking()) << "again once shown again";
}

TEST_F(FrameTickerTest, ReducedMotionRunsNoTimerAndATurnBackResumesAtTheNextRepaint)
{
    design.accessibility.reduces = true;
    FrameTicker ticker(design.context, view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(ticker.isTicking());
    EXPECT_EQ(design.timers.pending(), 0U) << "no timer at all";

    design.accessibility.reduces = false;
    view.repaint();
    EXPECT_TRUE(ticker.isTicking()) << "seen at the next repaint";

    design.accessibility.reduces = true;
    const int before = view.paints;
    tick();
    EXPECT_FALSE(ticker.isTicking()) << "stops at the next tick";
    EXPECT_EQ(view.paints - before, 1) << "that tick still draws the view at rest";
    EXPECT_EQ(design.timers.pending(), 0U);
    view.repaint();
    EXPECT_EQ(design.timers.pending(), 0U) << "a repaint under reduced motion starts nothing";
}

TEST_F(FrameTickerTest, AGoneTickerLeavesNoTimerAndTheViewStillPaints)
{
    auto ticker = std::make_unique<FrameTicker>(design.context, view);
    view.show();
    ASSERT_EQ(design.timers.pending(), 1U);
    ticker.reset();
    EXPECT_EQ(design.timers.pending(), 0U);
    view.repaint();
    view.hide();
    view.show();
    EXPECT_EQ(design.timers.pending(), 0U) << "its watch of the view went with it";
}

} // namespace
} // namespace nemi
