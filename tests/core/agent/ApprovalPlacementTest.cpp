#include "core/agent/ApprovalPlacement.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ApprovalPlacement, StandsATenthAboveTheMiddleOfTheVisibleFrameAndRisesTwelvePointsUnlessMotionIsReduced)
{
    const struct {
        Rect visible;
        double width;
        double height;
        bool reduced;
        Rect start;
        Rect target;
    } cases[] = {
        // 450 + 90 - 100: the middle, a tenth of the height up, half the panel down.
        {{0, 0, 1440, 900}, 536, 200, false, {452, 428, 536, 200}, {452, 440, 536, 200}},
        {{0, 0, 1440, 900}, 536, 200, true, {452, 440, 536, 200}, {452, 440, 536, 200}},
        // A second screen left of the primary, its dock taking the bottom 40.
        {{-1280, 40, 1280, 984}, 536, 400, false, {-908, 418.4, 536, 400}, {-908, 430.4, 536, 400}},
    };
    for (const auto& c : cases) {
        const ApprovalPlacement::Frames frames = ApprovalPlacement::frames(c.visible, c.width, c.height, c.reduced);
        for (const auto& [got, want] : {std::pair(frames.start, c.start), std::pair(frames.target, c.target)}) {
            EXPECT_DOUBLE_EQ(got.x, want.x);
            EXPECT_NEAR(got.y, want.y, 1e-9);
            EXPECT_EQ(got.w, want.w);
            EXPECT_EQ(got.h, want.h);
        }
    }
}

} // namespace
} // namespace nemi
