#include "core/tools/RiskTier.h"

#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace nemi {
namespace {

using T = RiskTier;

TEST(RiskTier, RawValuesAndServiceNames)
{
    EXPECT_LT(T::t0, T::t1);
    EXPECT_LT(T::t2, T::t3);
    EXPECT_EQ(riskTier(3), T::t3);
    EXPECT_EQ(riskTier(0), T::t0);
    EXPECT_EQ(riskTier(4), std::nullopt);
    EXPECT_EQ(riskTier(-1), std::nullopt);
    EXPECT_EQ(rawValue(T::t2), 2);
    const std::pair<QStringView, RiskTier> names[] = {{u"t1", T::t1}, {u"Medium", T::t1}, {u"T2", T::t2},
        {u"HIGH", T::t2}, {u"t3", T::t3}, {u"blocked", T::t3}, {u"low", T::t0}, {u"", T::t0}, {u"t0", T::t0},
        {u" high", T::t0}};
    for (const auto& [name, tier] : names) {
        EXPECT_EQ(riskTierNamed(name), tier) << name.toString().toStdString();
    }
}

} // namespace
} // namespace nemi
