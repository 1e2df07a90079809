#include "core/geometry/AnimationName.h"
#include "core/geometry/Facing.h"

#include <gtest/gtest.h>

#include <set>

namespace nemi {
namespace {

TEST(AnimationName, RawValuesRoundTripAndAreDistinct)
{
    std::set<QString> seen;
    for (const AnimationName name : allCases<AnimationName>) {
        EXPECT_EQ(fromRaw<AnimationName>(rawValue(name)), name);
        seen.insert(rawValue(name));
    }
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(allCases<AnimationName>.front(), AnimationName::idle);
    EXPECT_EQ(allCases<AnimationName>.back(), AnimationName::hop);
}

TEST(AnimationName, ReadsOnlyTheExactRawValue)
{
    EXPECT_EQ(fromRaw<AnimationName>(QStringLiteral("waiting_approval")), AnimationName::waitingApproval);
    EXPECT_EQ(fromRaw<AnimationName>(QStringLiteral("jump_takeoff")), AnimationName::jumpTakeoff);
    for (const char* text : {"waitingApproval", "Idle", "", "idle "})
        EXPECT_FALSE(fromRaw<AnimationName>(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Facing, RawValues)
{
    EXPECT_EQ(rawValue(Facing::left), QStringLiteral("left"));
    EXPECT_EQ(fromRaw<Facing>(QStringLiteral("right")), Facing::right);
    EXPECT_FALSE(fromRaw<Facing>(QStringLiteral("Left")).has_value());
}

} // namespace
} // namespace nemi
