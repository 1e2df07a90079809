#include "core/pet/DragFollow.h"
#include "core/pet/DragSwing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemi {
namespace {

TEST(DragSwing, TiltsAgainstAccelerationWithinItsLimitAndSettles)
{
    DragSwing swing;
    const double dt = 1.0 / 120;
    double maxTilt = 0;
    for (int i = 0; i < 30; ++i) {
        swing.step(dt, 4000.0 * i);
        maxTilt = std::max(maxTilt, std::abs(swing.tilt));
        EXPECT_LE(swing.tilt, 1e-12) << i;
    }
    EXPECT_GT(maxTilt, 0.05);
    EXPECT_LE(maxTilt, 0.20943951023931953 + 1e-12);
    for (int i = 0; i < 360; ++i)
        swing.step(dt, 4000.0 * 30);
    EXPECT_NEAR(swing.tilt, 0, 1e-3);

    DragSwing still;
    still.step(0, 1000);
    still.step(-1, 1000);
    EXPECT_EQ(still, DragSwing{});
}

TEST(DragSwing, HardDriveIsHeldAtTheMaximumTilt)
{
    DragSwing swing;
    swing.settings.range = 1.0;
    for (int i = 0; i < 20; ++i)
        swing.step(1.0 / 120, 1e6 * i);
    EXPECT_NEAR(swing.tilt, -swing.settings.maxTilt, 1e-12);
}

TEST(DragFollow, ClosesTheReleaseGapAndSnaps)
{
    DragFollow follow;
    EXPECT_EQ(follow.advance(1.0 / 60, true, {100, 100}, true), (Vec2{100, 100}));
    follow.advance(1.0 / 60, true, {130, 100}, true);
    const Vec2 drawn = follow.advance(1.0 / 60, false, {100, 100}, true);
    EXPECT_EQ(drawn, follow.position);
    const Vec2 gap{follow.gap.x, follow.gap.y};
    ASSERT_NE(gap, Vec2::zero());

    const Vec2 next = follow.advance(0.05, false, {100, 100}, false);
    EXPECT_NEAR(next.x - 100, gap.x * std::exp(-1.0), 1e-9);
    for (int i = 0; i < 60 && follow.gap != Vec2::zero(); ++i)
        follow.advance(0.02, false, {100, 100}, false);
    EXPECT_EQ(follow.gap, Vec2::zero());
    EXPECT_EQ(follow.advance(0.02, false, {100, 100}, false), (Vec2{100, 100}));
}

TEST(DragFollow, LeadsAMovingPointerWithinItsLimit)
{
    DragFollow follow;
    Vec2 feet{0, 0};
    follow.advance(1.0 / 60, true, feet, true);
    for (int i = 0; i < 30; ++i) {
        feet.x += 20;
        follow.advance(1.0 / 60, true, feet, true);
    }
    EXPECT_GT(follow.pointerVelocity.x, 1000);
    EXPECT_LE(follow.target.x - feet.x, 20 + 1e-9);
    follow.reset();
    EXPECT_FALSE(follow.held);
    EXPECT_EQ(follow.settings, DragFollowSettings{});
}

} // namespace
} // namespace nemi
