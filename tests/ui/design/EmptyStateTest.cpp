#include "ui/design/NemiColors.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class EmptyStateTest : public ::testing::Test {
protected:
    NemiEmptyState::Content content()
    {
        NemiEmptyState::Content out;
        out.expression = NemiExpression::sleepy;
        out.markSize = 80;
        out.message = QStringLiteral("Nothing here yet.");
        return out;
    }

    static QStringList spoken(NemiEmptyState& empty)
    {
        QStringList out;
        QAccessibleInterface* block = QAccessible::queryAccessibleInterface(&empty);
        for (int i = 0; i < block->childCount(); ++i) {
            out.append(block->child(i)->text(QAccessible::Name));
        }
        return out;
    }

    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(EmptyStateTest, ShowsOnlyWhatItIsGivenAndAButtonOnlyWithTitleAndAction)
{
    NemiEmptyState bare(design.context, content());
    EXPECT_EQ(bare.titleText(), nullptr);
    EXPECT_EQ(bare.exampleText(), nullptr);
    EXPECT_EQ(bare.actionButton(), nullptr);
    // The mark is drawn, not an element: the message alone is heard.
    EXPECT_EQ(spoken(bare), QStringList{QStringLiteral("Nothing here yet.")});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bare)->role(), QAccessible::Grouping);

    NemiEmptyState::Content titleOnly = content();
    titleOnly.actionTitle = QStringLiteral("Start a chat");
    EXPECT_EQ(NemiEmptyState(design.context, titleOnly).actionButton(), nullptr);
    NemiEmptyState::Content actionOnly = content();
    actionOnly.action = [] {};
    EXPECT_EQ(NemiEmptyState(design.context, actionOnly).actionButton(), nullptr);

    int started = 0;
    NemiEmptyState::Content full = content();
    full.title = QStringLiteral("No chats yet");
    full.example = QStringLiteral("x");
    full.actionTitle = QStringLiteral("Start a chat");
    full.action = [&] { ++started; };
    NemiEmptyState empty(design.context, full);
    ASSERT_NE(empty.actionButton(), nullptr);
    EXPECT_EQ(empty.actionButton()->pillStyle(), (NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::regular}));
    empty.actionButton()->click();
    EXPECT_EQ(started, 1);
    // In reading order, the title heard as a heading, the example in quotes.
    EXPECT_EQ(spoken(empty), (QStringList{QStringLiteral("No chats yet"), QStringLiteral("Nothing here yet."),
                                 QStringLiteral("\u201Cx\u201D"), QStringLiteral("Start a chat")}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(empty.titleText())->role(), QAccessible::Heading);
}

TEST_F(EmptyStateTest, LaysTheBlockOutCentredWithTheMessageAtMost360Wide)
{
    NemiEmptyState::Content full = content();
    full.title = QStringLiteral("No chats yet");
    full.message = QStringLiteral("Ask Nemi anything. Your chats show up here, and you can come back to them whenever you "
                                  "like, on this computer or another one.");
    full.example = QStringLiteral("x");
    NemiEmptyState empty(design.context, full);
    empty.setAttribute(Qt::WA_DontShowOnScreen);
    empty.show();
    empty.resize(700, empty.heightForWidth(700));
    const QRect message = empty.messageText()->geometry();
    EXPECT_EQ(message.width(), 360);
    EXPECT_NEAR(message.center().x(), 350, 1);
    // It wraps onto lines and keeps them all.
    EXPECT_GT(message.height(), 2 * empty.messageText()->sizeHint().height());
    EXPECT_EQ(message.height(), empty.messageText()->heightForWidth(360));
    EXPECT_LE(empty.exampleChipRect().bottom(), empty.height() - 24);

    // The mark on top, 24 in, the others 16 apart below it.
    EXPECT_EQ(empty.markRect(), QRectF(310, 24, 80, 80));
    const QRect title = empty.titleText()->geometry();
    EXPECT_EQ(title.top(), 24 + 80 + 16);
    EXPECT_EQ(message.top(), title.bottom() + 1 + 16);
    // The example sits in its sunken chip, 16 and 12 inside it.
    const QRectF chip = empty.exampleChipRect();
    const QRect example = empty.exampleText()->geometry();
    EXPECT_EQ(chip, QRectF(example).adjusted(-16, -12, 16, 12));
    EXPECT_EQ(chip.top(), message.bottom() + 1 + 16);

    QImage picture(empty.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    empty.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(test::closeTo(test::pixelAt(picture, QPointF(chip.left() + 6, chip.center().y())),
        toQColor(NemiPalette::bgSunken, ColorScheme::light), 3));
    // The sleepy face, as the mark cache drew it.
    const QImage& sleepy = design.context.marks().image(NemiExpression::sleepy, 80, 1);
    for (const QPoint inside : {QPoint(40, 40), QPoint(40, 60), QPoint(25, 50)}) {
        ASSERT_EQ(qAlpha(sleepy.pixel(inside)), 255);
        EXPECT_EQ(test::pixelAt(picture, empty.markRect().topLeft() + inside), sleepy.pixelColor(inside));
    }
}

TEST_F(EmptyStateTest, TheMarkBobsOnlyWithMotionAndIsPaintedOnce)
{
    NemiEmptyState::Content floating = content();
    floating.floats = true;
    design.accessibility.reduces = true;
    NemiEmptyState empty(design.context, floating);
    empty.resize(400, empty.heightForWidth(400));
    empty.setAttribute(Qt::WA_DontShowOnScreen);
    empty.show();
    const QRectF rest = empty.markRect();
    design.timers.advance(800ms);
    EXPECT_FALSE(empty.isBobbing());
    EXPECT_EQ(empty.markRect(), rest);

    // Motion welcome again: it starts bobbing by itself, 4 points at most,
    // once every 3.2 seconds.
    design.accessibility.reduces = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty.isBobbing(); }, 2000));
    // The manual clock started on a whole period; a quarter of one later the
    // mark is at the top of its bob.
    EXPECT_NEAR(empty.markRect().top() - rest.top(), 4, 1e-9);
    design.timers.advance(1600ms);
    EXPECT_NEAR(empty.markRect().top() - rest.top(), -4, 1e-9);

    for (int frame = 0; frame < 3; ++frame) {
        design.timers.advance(100ms);
        empty.repaint();
    }
    EXPECT_EQ(design.context.marks().renders(), 1);
}

} // namespace
} // namespace nemi
