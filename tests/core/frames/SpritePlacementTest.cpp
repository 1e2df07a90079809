#include "core/frames/SpritePlacement.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace nemi {
namespace {

TEST(SpritePlacement, DecodeScaleIsTheLargestUsableScreenScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> scales;
        double expected;
    } cases[] = {
        {{}, 2},
        {{0.5}, 2},
        {{1, 2, nan, infinity}, 2},
        {{3, 1}, 3},
        {{1.5}, 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpritePlacement::decodeScale(c.scales, 2), c.expected);
    }
}

} // namespace
} // namespace nemi
