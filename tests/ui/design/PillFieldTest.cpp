#include "gallery/Gallery.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFocusBinding.h"
#include "ui/design/NemiPillField.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/ReturnCounter.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class PillFieldTest : public ::testing::Test {
protected:
    // A shown, active window holding the fields, so that they can take the keyboard.
    void show(std::initializer_list<QWidget*> fields)
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* field : fields) {
            layout->addWidget(field);
        }
        window.resize(360, window.sizeHint().height());
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Through the window, as a person's click finds its widget.
    void click(QWidget& widget, QPointF at)
    {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, at.toPoint()));
    }

    QApplication& app = test::designApplication();
    test::TestDesign design;
    QWidget window;
};

TEST_F(PillFieldTest, ShowsThePromptOrTitleAndNoPlaceholderForAnEmptyOne)
{
    struct Case {
        QString title;
        std::optional<QString> prompt;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {QStringLiteral("Name"), QStringLiteral("What should Nemi call you?"), QStringLiteral("What should Nemi call you?")},
        {QStringLiteral("Name"), std::nullopt, QStringLiteral("Name")},
        {QStringLiteral("Name"), QString(), std::nullopt},
        {QString(), std::nullopt, std::nullopt},
    };
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        for (const Case& c : cases) {
            NemiPillField field(design.context, c.title, NemiFieldKind::text, axis);
            field.setPrompt(c.prompt);
            EXPECT_EQ(field.placeholder(), c.shown);
            const QString placeholder = axis == Qt::Horizontal
                ? static_cast<QLineEdit*>(field.editor())->placeholderText()
                : static_cast<QPlainTextEdit*>(field.editor())->placeholderText();
            EXPECT_EQ(placeholder, c.shown.value_or(QString()));
            field.setText(QStringLiteral("Mika"));
            EXPECT_FALSE(field.placeholder().has_value());
            // Spoken by its title, whatever the placeholder says.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(field.editor())->text(QAccessible::Name), c.title);
        }
    }
}

TEST_F(PillFieldTest, AClickAnywhereOnThePillFocusesItsEditorAndShowsTheRing)
{
    auto* search = new NemiPillField(design.context, QStringLiteral("Search chats"), NemiFieldKind::search);
    search->setSystemImage(QStringLiteral("magnifyingglass"));
    auto* note = new NemiPillField(design.context, QStringLiteral("Describe your cat"), NemiFieldKind::text, Qt::Vertical);
    note->setPrompt(QStringLiteral("A fluffy grey cat with white paws who likes to nap in the sun by the window"));
    show({search, note});

    const QRectF pill = search->pillRect();
    // On the leading symbol, then on the padding at the trailing end.
    click(*search, QPointF(pill.left() + 22, pill.center().y()));
    EXPECT_TRUE(search->editor()->hasFocus());
    EXPECT_TRUE(search->focusBinding().value());
    search->editor()->clearFocus();
    EXPECT_FALSE(search->focusBinding().value());
    click(*search, QPointF(pill.right() - 6, pill.center().y()));
    EXPECT_TRUE(search->editor()->hasFocus());

    // The ring, 2 points outside the pill; none outside the other field.
    const QImage picture = window.grab().toImage();
    const QColor ring = toQColor(NemiPalette::focusRing, ColorScheme::light);
    const QPointF left = search->mapTo(&window, QPointF(pill.left() - 2, pill.center().y()).toPoint());
    EXPECT_TRUE(test::closeTo(test::pixelAt(picture, left), ring, 12)) << test::pixelAt(picture, left);
    const QRectF notePill = note->pillRect();
    const QPointF quiet = note->mapTo(&window, QPointF(notePill.left() - 2, notePill.center().y()).toPoint());
    EXPECT_FALSE(test::closeTo(test::pixelAt(picture, quiet), ring, 40)) << test::pixelAt(picture, quiet);

    // The vertical field's placeholder takes no click: it reaches the editor.
    click(*note, note->editor()->geometry().center());
    EXPECT_TRUE(note->editor()->hasFocus());
    EXPECT_FALSE(search->focusBinding().value());
    // Outside the pill's rounded end the field takes nothing.
    click(*note, QPointF(notePill.left() + 1, notePill.top() + 1));
    EXPECT_TRUE(note->editor()->hasFocus());
}

TEST_F(PillFieldTest, RevealSwapsTheEyeAndLabelAndKeepsTextCursorAndFocus)
{
    auto* password = new NemiPillField(design.context, QStringLiteral("Password"), NemiFieldKind::password);
    show({password});
    auto* line = static_cast<QLineEdit*>(password->editor());
    NemiRevealButton* reveal = password->revealButton();
    ASSERT_NE(reveal, nullptr);
    password->setText(QStringLiteral("correct horse"));
    line->setCursorPosition(8);
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(reveal->symbol(), QStringLiteral("eye.fill"));
    EXPECT_EQ(reveal->toolTip(), QStringLiteral("Show password"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reveal)->text(QAccessible::Name), QStringLiteral("Show password"));
    EXPECT_TRUE(line->inputMethodHints().testFlag(Qt::ImhSensitiveData));

    click(*reveal, QRectF(reveal->rect()).center());
    EXPECT_TRUE(password->isRevealed());
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(reveal->symbol(), QStringLiteral("eye.slash.fill"));
    EXPECT_EQ(reveal->toolTip(), QStringLiteral("Hide password"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reveal)->text(QAccessible::Name), QStringLiteral("Hide password"));
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->cursorPosition(), 8);
    EXPECT_EQ(password->text(), QStringLiteral("correct horse"));
    // Shown or not, the input method still treats it as a secret.
    EXPECT_TRUE(line->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    EXPECT_FALSE(line->inputMethodHints().testFlag(Qt::ImhHiddenText));

    // Typing goes on where it was.
    QTest::keyClicks(line, QStringLiteral("y "));
    EXPECT_EQ(password->text(), QStringLiteral("correct y horse"));
    click(*reveal, QRectF(reveal->rect()).center());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(line->hasFocus());
    // The eye is reached by pointer only; Tab never stops on it.
    EXPECT_EQ(reveal->focusPolicy(), Qt::NoFocus);
    // The eye reaches into the padding: the pill stays 48 tall.
    EXPECT_DOUBLE_EQ(password->pillRect().height(), 48);
}

TEST_F(PillFieldTest, ReturnRunsOnSubmitAndAVerticalFieldKeepsShiftReturnForNewLines)
{
    auto* line = new NemiPillField(design.context, QStringLiteral("Name"));
    auto* lines = new NemiPillField(design.context, QStringLiteral("Ask Nemi"), NemiFieldKind::text, Qt::Vertical);
    auto* quiet = new NemiPillField(design.context, QStringLiteral("Note"), NemiFieldKind::text, Qt::Vertical);
    show({line, lines, quiet});
    int submitted = 0;
    line->setOnSubmit([&] { ++submitted; });
    lines->setOnSubmit([&] { ++submitted; });

    QTest::keyClick(line->editor(), Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    QTest::keyClicks(lines->editor(), QStringLiteral("Hi"));
    QTest::keyClick(lines->editor(), Qt::Key_Return);
    QTest::keyClick(lines->editor(), Qt::Key_Enter);
    EXPECT_EQ(submitted, 3);
    EXPECT_EQ(lines->text(), QStringLiteral("Hi"));
    QTest::keyClick(lines->editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(lines->editor(), QStringLiteral("there"));
    EXPECT_EQ(lines->text(), QStringLiteral("Hi\nthere"));
    EXPECT_EQ(submitted, 3);

    // Without onSubmit, Return does nothing at all.
    QTest::keyClicks(quiet->editor(), QStringLiteral("x"));
    QTest::keyClick(quiet->editor(), Qt::Key_Return);
    EXPECT_EQ(quiet->text(), QStringLiteral("x"));

    // Tab goes from field to field, out of a growing one too.
    line->editor()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(line->editor(), Qt::Key_Tab);
    EXPECT_TRUE(lines->editor()->hasFocus());
    QTest::keyClick(lines->editor(), Qt::Key_Tab);
    EXPECT_TRUE(quiet->editor()->hasFocus());
    EXPECT_EQ(lines->text(), QStringLiteral("Hi\nthere"));
    EXPECT_FALSE(line->focusBinding().value());
}

TEST_F(PillFieldTest, AReturnTheFieldSubmittedGoesNoFurtherAndOneItDidNotGoesOnToItsWindow)
{
    auto* submitting = new NemiPillField(design.context, QStringLiteral("Email"), NemiFieldKind::email);
    auto* password = new NemiPillField(design.context, QStringLiteral("Password"), NemiFieldKind::password);
    auto* plain = new NemiPillField(design.context, QStringLiteral("Name"));
    show({submitting, password, plain});
    int submitted = 0;
    submitting->setOnSubmit([&] { ++submitted; });
    password->setOnSubmit([&] { ++submitted; });
    test::ReturnCounter reached;
    window.installEventFilter(&reached);

    QTest::keyClick(submitting->editor(), Qt::Key_Return);
    QTest::keyClick(password->editor(), Qt::Key_Enter);
    QTest::keyClick(password->editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(submitted, 3);
    EXPECT_EQ(reached.count, 0) << "a default action of the window would have run too";

    // A field that submits nothing leaves Return to its window.
    QTest::keyClick(plain->editor(), Qt::Key_Return);
    EXPECT_EQ(reached.count, 1);
}

TEST_F(PillFieldTest, AVerticalFieldGrowsLineByLineUpToItsLimit)
{
    NemiPillField field(design.context, QStringLiteral("Ask Nemi"), NemiFieldKind::text, Qt::Vertical);
    field.setPrompt(QString());
    field.setLineLimit(1, 3);
    const int one = field.heightForWidth(320);
    EXPECT_EQ(one, 48 + 8);
    std::vector<int> heights;
    QString text = QStringLiteral("a");
    for (int lines = 2; lines <= 5; ++lines) {
        text += QStringLiteral("\nb");
        field.setText(text);
        heights.push_back(field.heightForWidth(320));
    }
    EXPECT_GT(heights[0], one);
    EXPECT_GT(heights[1], heights[0]);
    // Past three lines it scrolls instead of growing.
    EXPECT_EQ(heights[2], heights[1]);
    EXPECT_EQ(heights[3], heights[1]);
    // A long line wraps, in a narrower field onto more lines.
    field.setText(QStringLiteral("A small black cat with one white ear and a long tail"));
    EXPECT_GT(field.heightForWidth(160), field.heightForWidth(600));
}

TEST_F(PillFieldTest, AFieldPastItsLastLineScrollsWithABarInItsSchemesColours)
{
    auto* field = new NemiPillField(design.context, QStringLiteral("Describe your cat"), NemiFieldKind::text, Qt::Vertical);
    field->setLineLimit(1, 2);
    field->setText(QStringLiteral("A small black cat\nwith one white ear\nand a long tail\nthat likes boxes"));
    show({field});
    auto* editor = static_cast<QPlainTextEdit*>(field->editor());
    QScrollBar* bar = editor->verticalScrollBar();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        design.system.set(scheme);
        bar->setValue(0);
        ASSERT_TRUE(bar->isVisible());
        const QImage picture = window.grab().toImage();
        const QRect track = QRect(bar->mapTo(&window, QPoint()), bar->size());
        const QColor sunken = toQColor(NemiPalette::bgSunken, scheme);
        // A thumb of the secondary ink at the top, the pill itself below it:
        // no light bar in a dark field.
        const QColor thumb = test::pixelAt(picture, QPointF(track.center().x(), track.top() + 6));
        EXPECT_TRUE(test::closeTo(thumb, test::blend(toQColor(NemiPalette::inkSecondary, scheme), sunken, 0.5), 6)) << thumb;
        const QColor below = test::pixelAt(picture, QPointF(track.center().x(), track.bottom() - 2));
        EXPECT_TRUE(test::closeTo(below, sunken, 3)) << below;
    }
}

TEST_F(PillFieldTest, AnExternalFocusBindingWins)
{
    auto* first = new NemiPillField(design.context, QStringLiteral("E-mail"), NemiFieldKind::email);
    auto* second = new NemiPillField(design.context, QStringLiteral("Password"), NemiFieldKind::password);
    show({first, second});
    NemiFocusBinding emailFocus;
    first->setFocusBinding(&emailFocus);
    EXPECT_FALSE(first->editor()->hasFocus());

    emailFocus.setValue(true);
    EXPECT_TRUE(first->editor()->hasFocus());
    EXPECT_TRUE(first->focusBinding().value());
    emailFocus.setValue(false);
    EXPECT_FALSE(first->editor()->hasFocus());

    // The person's click writes the caller's binding, both ways.
    click(*first, QPointF(first->pillRect().left() + 6, first->pillRect().center().y()));
    EXPECT_TRUE(emailFocus.value());
    click(*second, second->editor()->geometry().center());
    EXPECT_FALSE(emailFocus.value());
    EXPECT_TRUE(second->editor()->hasFocus());

    // A binding that is already true takes the keyboard when it is given.
    NemiFocusBinding passwordFocus;
    passwordFocus.setValue(true);
    first->setFocusBinding(&passwordFocus);
    EXPECT_TRUE(first->editor()->hasFocus());
}

TEST_F(PillFieldTest, TheGallerysFieldsDrawTheirPillAndRing)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        gallery::FieldCell cell;
        cell.scheme = scheme;
        cell.text = QStringLiteral("Mika");
        const auto plain = gallery::renderField(design.context, cell);
        const QPointF inside(plain.pill.left() + 6, plain.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(plain.image, inside), toQColor(NemiPalette::bgSunken, scheme), 2));
        cell.focused = true;
        const auto focused = gallery::renderField(design.context, cell);
        const QPointF ring(focused.pill.center().x(), focused.pill.bottom() + 2);
        EXPECT_TRUE(test::closeTo(test::pixelAt(focused.image, ring), toQColor(NemiPalette::focusRing, scheme), 12))
            << test::pixelAt(focused.image, ring);
        EXPECT_FALSE(test::closeTo(test::pixelAt(plain.image, ring), toQColor(NemiPalette::focusRing, scheme), 40));
    }
}

} // namespace
} // namespace nemi
