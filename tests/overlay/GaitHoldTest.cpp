#include "overlay/GaitHold.h"

#include <gtest/gtest.h>

#include <limits>

namespace nemi {
namespace {

TEST(GaitHold, TheRendererHoldsTheGaitBackAtMostItsBudget)
{
    GaitHold hold;
    const GaitReadiness soon{false, 0.5, 30, 0};
    EXPECT_EQ(hold.readiness(10, soon), soon);
    EXPECT_EQ(hold.readiness(12.9, soon), soon);
    EXPECT_EQ(hold.readiness(13, soon), GaitReadiness::unrestricted()) << "0.5 s until ready gets 3 s";

    EXPECT_EQ(hold.readiness(14, std::nullopt), GaitReadiness::unrestricted());
    const GaitReadiness late{false, 20, 30, 0};
    EXPECT_EQ(hold.readiness(20, late), late) << "a new hold starts a new budget";
    EXPECT_EQ(hold.readiness(31.9, late), late);
    EXPECT_EQ(hold.readiness(32, late), GaitReadiness::unrestricted()) << "20 s until ready is capped at 12 s";

    GaitHold unknown;
    const GaitReadiness never{false, std::numeric_limits<double>::quiet_NaN(), 0, 0};
    EXPECT_FALSE(unknown.readiness(0, never).ready);
    EXPECT_TRUE(unknown.readiness(12, never).ready) << "a time that is not a number gets 12 s";
}

} // namespace
} // namespace nemi
