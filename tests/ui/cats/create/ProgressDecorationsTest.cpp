// The watch step's dawn bar and yarn ball, offscreen on the design's
// manual clock.

#include "ui/cats/create/DawnProgress.h"
#include "ui/cats/create/YarnBall.h"
#include "ui/design/MotionTimeline.h"
#include "ui/design/NemiColors.h"

#include "core/design/NemiBackdrop.h"
#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

class ProgressDecorationsTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    test::TestDesign design;
};

TEST_F(ProgressDecorationsTest, NotANumberDrawsTheEmptyBarAndReadsZeroPercent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DawnProgress bar(design.context, nan);
    bar.resize(400, 14);
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 14);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&bar);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Progress"));
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("0 percent"));

    // Drawn: the middle of the bar is the track, as for 0.
    DawnProgress zero(design.context, 0);
    zero.resize(400, 14);
    const QImage drawnNaN = bar.grab().toImage();
    const QImage drawnZero = zero.grab().toImage();
    EXPECT_EQ(drawnNaN, drawnZero);
    const QColor track = toQColor(NemiPalette::bgSunken, design.context.scheme());
    EXPECT_TRUE(test::closeTo(test::pixelAt(drawnNaN, QPointF(200, 7) * drawnNaN.devicePixelRatio()), track, 2));

    bar.setValue(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 400) << "hidden, the bar takes the value at once";
    EXPECT_EQ(spoken->text(QAccessible::Value), QStringLiteral("100 percent"));
}

TEST_F(ProgressDecorationsTest, TheFillSlidesToANewValueWhileShown)
{
    DawnProgress bar(design.context, 0.3);
    bar.resize(400, 14);
    bar.show();
    EXPECT_DOUBLE_EQ(bar.fillWidth(), 120);
    bar.setValue(0.6);
    EXPECT_LT(bar.shownFraction(), 0.6) << "on its way";
    design.timers.advance(MotionTimeline::frameInterval * 4);
    EXPECT_GT(bar.shownFraction(), 0.3) << "moving on the design's timers";
    EXPECT_LT(bar.shownFraction(), 0.6);
    design.timers.advance(std::chrono::seconds(2));
    EXPECT_NEAR(bar.shownFraction(), 0.6, 1e-6);
    EXPECT_EQ(design.timers.pending(), 0U) << "at rest";
}

TEST_F(ProgressDecorationsTest, TheYarnBallIsDrawnOnceAndTicksAtMostThirtyTimesASecondWhileShownAndMotionIsWelcome)
{
    const QDateTime reference = QDateTime::fromMSecsSinceEpoch(NemiBackdrop::referenceEpochMilliseconds, Qt::UTC);
    QDateTime now = reference;
    YarnBall ball(design.context, nullptr, [&] { return now; });
    ball.resize(64, 64);
    EXPECT_FALSE(ball.isMoving());
    ball.show();
    EXPECT_TRUE(ball.isMoving());
    EXPECT_EQ(design.timers.nextDelay(), YarnBall::frameInterval);
    EXPECT_GE(YarnBall::frameInterval.count() * 30, 1000);

    // A quarter period of the bounce's sine later the ball is 10 points up.
    now = reference.addMSecs(350);
    EXPECT_NEAR(ball.pose().offset, -10, 1e-9);
    for (int tick = 0; tick < 10; ++tick) {
        design.timers.advance(YarnBall::frameInterval);
        ball.grab();
    }
    EXPECT_EQ(ball.drawings(), 1) << "only turned and moved per tick";
    design.appearance.setOverride(ColorScheme::dark);
    ball.grab();
    EXPECT_EQ(ball.drawings(), 2) << "drawn again in the new scheme's colours";

    design.accessibility.reduces = true;
    design.timers.advance(YarnBall::frameInterval);
    EXPECT_FALSE(ball.isMoving()) << "reduced motion stops the ticks at the next one";
    EXPECT_EQ(design.timers.pending(), 0U);
    EXPECT_DOUBLE_EQ(ball.pose().offset, 0);
    EXPECT_DOUBLE_EQ(ball.pose().degrees, 0);

    design.accessibility.reduces = false;
    ball.hide();
    ball.show();
    EXPECT_TRUE(ball.isMoving());
    ball.hide();
    EXPECT_FALSE(ball.isMoving());
    EXPECT_EQ(design.timers.pending(), 0U);
}

TEST_F(ProgressDecorationsTest, AYarnBallInANonSquareFrameIsDrawnInTheCentredSquare)
{
    const QImage wide = YarnBall::picture(QSizeF(128, 64), 1, ColorScheme::light);
    const QColor tangerine = toQColor(NemiPalette::tangerine, ColorScheme::light);
    // d = 64, the ball 3.84 in from the centred square's edges: transparent outside, yarn inside.
    EXPECT_EQ(test::pixelAt(wide, QPointF(20, 32)).alpha(), 0);
    EXPECT_EQ(test::pixelAt(wide, QPointF(108, 32)).alpha(), 0);
    EXPECT_EQ(test::pixelAt(wide, QPointF(64, 0)).alpha(), 0);
    EXPECT_GT(test::pixelAt(wide, QPointF(64, 32)).alpha(), 200);
    bool tangerineSeen = false;
    for (int y = 8; y < 56 && !tangerineSeen; ++y) {
        tangerineSeen = test::closeTo(test::pixelAt(wide, QPointF(64, y)), tangerine, 3);
    }
    EXPECT_TRUE(tangerineSeen) << "the ball's own colour between the strands";
}

} // namespace
} // namespace nemi
