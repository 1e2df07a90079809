#include "ui/design/NemiText.h"
#include "ui/design/StyledText.h"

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

TEST(NemiText, ALineLimitEndsTheLastLineInAnEllipsisAndStillReadsTheWholeText)
{
    test::designApplication();
    test::TestDesign design;
    const QString words = QStringLiteral("Napping. The cat is paused, and it will not wake before you say so.");
    NemiText text(design.context, words, NemiTextStyle::caption);
    // Two words, one on each line.
    const int twoLines = NemiText(design.context, QStringLiteral("A B"), NemiTextStyle::caption).heightForWidth(1);
    const int width = 90;
    ASSERT_GT(text.heightForWidth(width), twoLines) << "unlimited, the text takes more than two lines";
    const int oneLine = text.heightForWidth(2000);

    text.setLineLimit(2);
    EXPECT_EQ(text.heightForWidth(width), twoLines);
    EXPECT_EQ(text.heightForWidth(2000), oneLine) << "a text that fits is left as it is";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&text)->text(QAccessible::Name), words);

    const StyledText styled(words, typeSetting(NemiTextStyle::caption, std::nullopt, 1));
    const QString shown = styled.limited(width, 2).text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(words.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
    EXPECT_EQ(styled.limited(2000, 2).text(), words);
}

TEST(NemiText, AMiddleDotTakesRoomOfItsOwnBetweenItsSpaces)
{
    test::designApplication();
    // The design's face has the dot, but without width: it was drawn over
    // the space after it ("Comes with Nemi ·pops up").
    const NemiTypeSetting callout = typeSetting(NemiTextStyle::callout, std::nullopt, 1.0);
    const double dotted = StyledText(QString::fromUtf8("Nemi \u00b7 pops"), callout).naturalSize().width();
    const double spaced = StyledText(QStringLiteral("Nemi  pops"), callout).naturalSize().width();
    EXPECT_GT(dotted, spaced + 2);
}

} // namespace
} // namespace nemi
