// The pieces of the sidebar's chat list, offscreen: the avatar's initial,
// the row's focus ring read back from its pixels, the rename field's keys
// and the loading bars.

#include "core/design/NemiPalette.h"
#include "ui/design/NemiColors.h"
#include "ui/home/Avatar.h"
#include "ui/home/ConversationRowStyle.h"
#include "ui/home/RenameRow.h"
#include "ui/home/SkeletonRows.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {


class ChatRowsTest : public ::testing::Test {
protected:
    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(ChatRowsTest, TheAvatarShowsTheFirstLetterOrNumberUpperCased)
{
    const struct {
        const char* label;
        std::optional<QString> email;
        QString initial;
    } cases[] = {
        {"punctuation skipped", QStringLiteral("-bob@example.org"), QStringLiteral("B")},
        {"a digit", QStringLiteral("4ever@example.org"), QStringLiteral("4")},
        {"more than one letter", QString::fromUtf8("ßen@example.org"), QStringLiteral("SS")},
        {"an accent stays with its letter", QString::fromUtf8("e\u0301lan@example.org"), QString::fromUtf8("E\u0301")},
        {"no address", std::nullopt, QString(Avatar::fallback.toString())},
        {"no letter or number", QStringLiteral("-.@_"), QString(Avatar::fallback.toString())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Avatar::initial(c.email), c.initial) << c.label;
    }
    Avatar avatar(design.context, QStringLiteral("ada@example.org"), 40);
    EXPECT_EQ(avatar.shownInitial(), QStringLiteral("A"));
    EXPECT_EQ(avatar.size(), QSize(40, 40));
}

// Where the ring lies, read across the left edge of the pill at mid height.
TEST_F(ChatRowsTest, AFocusedSelectedRowHasBothLooksAndItsRingEndsTwoAndAHalfPointsOutside)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor page = toQColor(NemiPalette::bg, scheme);
        QImage image(240, 80, QImage::Format_ARGB32);
        image.fill(page);
        const QRectF pill(20, 18, 200, 44);
        {
            QPainter painter(&image);
            ConversationRowStyle::paint(painter, pill, {.selected = true, .focused = true}, scheme);
        }
        const int y = 40;
        const QColor ring = toQColor(NemiPalette::focusRing, scheme);
        EXPECT_TRUE(test::closeTo(image.pixelColor(18, y), ring, 12)) << "1.5 to 2.5 outside: " << image.pixelColor(18, y);
        EXPECT_TRUE(test::closeTo(image.pixelColor(16, y), page, 2)) << "beyond 2.5 outside: " << image.pixelColor(16, y);
        EXPECT_TRUE(test::closeTo(image.pixelColor(120, y), toQColor(NemiPalette::bgElevated, scheme), 2)) << "selected fill";

        image.fill(page);
        {
            QPainter painter(&image);
            ConversationRowStyle::paint(painter, pill, {.selected = true, .hovered = true}, scheme);
        }
        EXPECT_TRUE(test::closeTo(image.pixelColor(18, y), page, 2)) << "no ring without focus";
        EXPECT_TRUE(test::closeTo(image.pixelColor(120, y), toQColor(NemiPalette::bgElevated, scheme), 2))
            << "the pointer does not take the selected look away";

        image.fill(page);
        {
            QPainter painter(&image);
            ConversationRowStyle::paint(painter, pill, {.pressed = true}, scheme);
        }
        EXPECT_TRUE(test::closeTo(image.pixelColor(120, y), toQColor(NemiPalette::bgSunken, scheme), 2)) << "pressed";
    }
}

TEST_F(ChatRowsTest, TheRenameFieldCommitsOnReturnCancelsOnEscapeAndIgnoresFocusLoss)
{
    QWidget window;
    int commits = 0;
    int cancels = 0;
    auto* row = new RenameRow(design.context, QStringLiteral("Trip"), [&] { ++commits; }, [&] { ++cancels; }, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 80);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->field().hasFocus(); })) << "takes the keyboard as it shows";
    EXPECT_EQ(row->text(), QStringLiteral("Trip"));

    other->setFocus();
    EXPECT_EQ(commits + cancels, 0) << "losing the keyboard ends nothing";
    row->field().setFocus();
    QTest::keyClick(&row->field(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(commits, 0);
    QTest::keyClick(&row->field(), Qt::Key_Return);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ChatRowsTest, TheSkeletonIsFourBarsTheSecondAndFourthShorterAndReadsAsOne)
{
    const auto bars = SkeletonRows::bars(240);
    ASSERT_EQ(bars.size(), 4u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].left(), 8) << i;
        EXPECT_EQ(bars[i].height(), 34) << i;
        EXPECT_EQ(bars[i].width(), i % 2 == 1 ? 240 - 16 - 28 : 240 - 16) << i;
        if (i > 0) {
            EXPECT_EQ(bars[i].top() - bars[i - 1].bottom(), 8) << i;
        }
    }
    SkeletonRows rows(design.context);
    EXPECT_EQ(rows.accessibleName(), QStringLiteral("Loading chats"));
    EXPECT_TRUE(rows.children().isEmpty());
}

} // namespace
} // namespace nemi
