#include "PoseCurve.h"

#include <gtest/gtest.h>

namespace nemi::catgen {
namespace {

CatPose with(double hipY, double eyeOpen)
{
    CatPose pose;
    pose.hipY = hipY;
    pose.eyeOpen = eyeOpen;
    return pose;
}

// Paws keyed on the floor must stay on it, and a value no key changes must
// hold still, however the other fields move.
TEST(PoseCurveTest, NeverLeavesTheRangeOfTheKeysAroundIt)
{
    const PoseCurve curve = PoseCurve::through({{0, with(8, 1)}, {4, with(8, 1)}, {10, with(30, 1)}, {16, with(8, 1)}});
    for (double f = -2; f <= 18; f += 0.25) {
        const CatPose pose = curve.at(f);
        EXPECT_DOUBLE_EQ(pose.eyeOpen, 1) << "frame " << f;
        EXPECT_GE(pose.hipY, 8) << "frame " << f;
        EXPECT_LE(pose.hipY, 30) << "frame " << f;
        if (f <= 4) {
            EXPECT_DOUBLE_EQ(pose.hipY, 8) << "frame " << f;
        }
    }
    EXPECT_DOUBLE_EQ(curve.at(10).hipY, 30);
}

TEST(PoseCurveTest, ALoopWrapsToItsFirstKeyOnePeriodOn)
{
    const PoseCurve loop = PoseCurve::looping({{0, with(8, 1)}, {6, with(20, 0)}}, 12);
    EXPECT_DOUBLE_EQ(loop.at(12).hipY, 8);
    EXPECT_DOUBLE_EQ(loop.at(18).eyeOpen, 0);
    EXPECT_DOUBLE_EQ(loop.at(-6).hipY, 20);
    // Smooth across the wrap: the frames either side of it mirror each other.
    EXPECT_NEAR(loop.at(11.5).hipY, loop.at(0.5).hipY, 1e-9);
}

} // namespace
} // namespace nemi::catgen
