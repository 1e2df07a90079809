#include "core/tools/ToolReply.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(ToolReply, MadeRepliesCarryOnlyTheirCodeAndText)
{
    EXPECT_EQ(ToolReply::ok(QStringLiteral("Done.")), (ToolReply{ToolOutcome::ok, QStringLiteral("Done.")}));
    EXPECT_EQ(ToolReply::failed(QStringLiteral("No.")), (ToolReply{ToolOutcome::failed, QStringLiteral("No.")}));
    EXPECT_EQ(ToolReply::refused(ToolOutcome::needsPermission, QStringLiteral("Allow it.")),
        (ToolReply{ToolOutcome::needsPermission, QStringLiteral("Allow it.")}));
    EXPECT_EQ(ToolReply::cancelled(),
        (ToolReply{ToolOutcome::cancelled, QStringLiteral("Stopped before it finished.")}));
}

TEST(ToolReply, RepliesAreEqualOnlyWhenEveryFieldIs)
{
    const ToolReply plain = ToolReply::failed(QStringLiteral("No."));
    EXPECT_EQ(plain, ToolReply::failed(QStringLiteral("No.")));
    ToolReply withShot = plain;
    withShot.image = QStringLiteral("/9j/");
    EXPECT_NE(withShot, plain);
    ToolReply unsettled = plain;
    unsettled.settled = false; // false is not absent
    EXPECT_NE(unsettled, plain);
}

} // namespace
} // namespace nemi
