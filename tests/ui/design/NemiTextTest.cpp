#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(NemiText, ANewTextIsReadAndMeasuredAsItNowStands)
{
    test::designApplication();
    test::TestDesign design;
    NemiText text(design.context, QStringLiteral("Ready when you are."), NemiTextStyle::caption);
    // Asked first, as a screen reader does when the text comes into view.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Ready when you are."));
    const int oneLine = text.heightForWidth(400);

    const QString longer = QStringLiteral("Napping. The cat is paused, and it will not wake before you say so.");
    text.setText(longer);
    EXPECT_EQ(spoken->text(QAccessible::Name), longer);
    EXPECT_GT(text.heightForWidth(120), oneLine) << "the longer text wraps";

    // Kept to one line, it no longer grows with a narrower width.
    text.setOneLine(Qt::ElideMiddle);
    EXPECT_FALSE(text.hasHeightForWidth());
    EXPECT_EQ(text.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

} // namespace
} // namespace nemi
