// The framed stage: greeting by keys and by a screen reader, its label, and
// what it paints around the cat.

#include "core/design/NemiPalette.h"
#include "ui/design/NemiColors.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"
#include "support/livecat/LiveCatHarness.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class LiveCatStageTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    std::unique_ptr<LiveCatStage> stage(const QString& name)
    {
        return std::make_unique<LiveCatStage>(
            design.context, *harness.environment, QStringLiteral("stage-cat"), name, QSizeF(300, 260));
    }

    test::LiveCatHarness harness;
    test::TestDesign design;
};

TEST_F(LiveCatStageTest, TabFocusesTheStageAndSpaceOrReturnGreetOnceEach)
{
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    auto owned = stage(QStringLiteral("Miso"));
    LiveCatStage* shown = owned.release();
    layout->addWidget(shown);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }, 5000));
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(shown->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &press);
        EXPECT_TRUE(press.isAccepted()) << key;
    }
    EXPECT_EQ(shown->greetings(), 2);
    EXPECT_EQ(shown->cat().stage().animation(), AnimationName::celebrate);
}

TEST_F(LiveCatStageTest, ScreenReadersMeetOneButtonWhoseActionsGreet)
{
    auto named = stage(QStringLiteral("Miso"));
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(named.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Miso, your cat"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("Click, or press Space, to say hi."));
    EXPECT_EQ(element->childCount(), 0) << "the cat and its notes are not spoken on their own";
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QStringLiteral("Say hi")));
    actions->doAction(QStringLiteral("Say hi"));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(named->greetings(), 2);

    EXPECT_EQ(stage(QString())->accessibleLabel(), QStringLiteral(", your cat"));
}

TEST_F(LiveCatStageTest, TheShadowLiesUnderTheCatInTheSchemesColourAndTheRingOnlyWithFocus)
{
    struct Case {
        ColorScheme scheme;
        const char* shadow;
        double opacity;
    };
    for (const Case& c : {Case{ColorScheme::light, "#1D2B4F", 0.2}, Case{ColorScheme::dark, "#000000", 0.5}}) {
        design.system.set(c.scheme);
        auto shown = stage(QStringLiteral("Miso"));
        // The card and its shadow alone.
        shown->cat().hide();
        const QImage picture = shown->grab().toImage();
        const QRectF card = shown->cardRect();
        ASSERT_EQ(card.size(), QSizeF(300, 260));
        // The ellipse's middle row, 14 above the card's bottom and 20 high; 150 wide about the middle.
        const double row = card.bottom() - 14 - 10;
        const double middle = card.center().x();
        const QColor plain = test::pixelAt(picture, QPointF(middle + 120, row));
        const QColor under = test::pixelAt(picture, QPointF(middle, row));
        const QColor expected = test::blend(QColor(QString::fromUtf8(c.shadow)), plain, c.opacity);
        EXPECT_TRUE(test::closeTo(under, expected, 12)) << under << " " << expected;
        EXPECT_FALSE(test::closeTo(test::pixelAt(picture, QPointF(middle - 60, row)), plain, 3)) << "inside its width";
        EXPECT_TRUE(test::closeTo(test::pixelAt(picture, QPointF(middle - 95, row)), plain, 2)) << "beyond its width";
        EXPECT_TRUE(test::closeTo(test::pixelAt(picture, QPointF(middle, card.bottom() - 3)), plain, 2))
            << "lifted off the bottom";

        const QPointF ring(card.left() - 2, card.center().y());
        EXPECT_EQ(picture.pixelColor(ring.toPoint()).alpha(), 0) << "no ring without focus";
        shown->show();
        QApplication::setActiveWindow(shown.get());
        // As the Tab key moves it: a click gives the focus without a ring.
        shown->setAttribute(Qt::WA_KeyboardFocusChange);
        shown->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); }, 5000));
        const QImage withFocus = shown->grab().toImage();
        EXPECT_TRUE(test::closeTo(withFocus.pixelColor(ring.toPoint()), toQColor(NemiPalette::focusRing, c.scheme), 40))
            << withFocus.pixelColor(ring.toPoint());
    }
}

} // namespace
} // namespace nemi
