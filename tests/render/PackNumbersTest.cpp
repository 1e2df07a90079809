#include "render/PackNumbers.h"

#include "support/render/RendererHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

using test::pack;
using test::q;

TEST(PackNumbersTest, ValuesOutsideWhatADrawingCanUseAreClampedOrDropped)
{
    const auto library = pack({"idle-sit", "tr-sit-to-stand"},
                              R"({"standHeight": 1e308, "floorY": -1e300, "anchorX": 5, "frameSize": -3,
                                  "handOffFade": 9, "transitionSpeed": 1e9,
                                  "clips": {"idle-sit": {"speed": -2}, "tr-sit-to-stand": {"speed": 1e200}}})");
    const PackNumbers n = PackNumbers::of(library);
    EXPECT_EQ(n.standHeight, PackNumbers::maxLength);
    EXPECT_EQ(n.floorY, -PackNumbers::maxLength);
    // An anchor x counts only with an anchor y beside it.
    EXPECT_EQ(n.anchorX, std::nullopt);
    EXPECT_EQ(n.frameSize, std::nullopt);
    EXPECT_EQ(n.handOffFade, 0.3);
    EXPECT_EQ(n.transitionSpeed, PackNumbers::maxFactor);
    EXPECT_EQ(n.clipSpeed(q("idle-sit")), 0);
    EXPECT_EQ(n.clipSpeed(q("tr-sit-to-stand")), PackNumbers::maxFactor);
    EXPECT_EQ(n.clipSpeed(q("unknown")), 1);
}

TEST(PackNumbersTest, OffsetsThatAreNotFiniteBecomeZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PackNumbers::safeOffset(Vec2{inf, std::nan("")}), (Vec2{0, 0}));
    EXPECT_EQ(PackNumbers::safeOffset(Vec2{-1e9, 12.5}), (Vec2{-PackNumbers::maxLength, 12.5}));
}

} // namespace
} // namespace nemi
