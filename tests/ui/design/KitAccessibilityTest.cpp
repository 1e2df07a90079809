#include "ui/design/NemiBackground.h"
#include "ui/design/NemiCard.h"
#include "ui/design/NemiChip.h"
#include "ui/design/NemiEmptyState.h"
#include "ui/design/NemiPillField.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/design/NemiSwitch.h"
#include "ui/design/NemiText.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace nemi {
namespace {

class KitAccessibilityTest : public ::testing::Test {
protected:
    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(KitAccessibilityTest, ScreenReadersHearEachControlAsWhatItIs)
{
    QWidget window;
    auto* on = new NemiSwitch(design.context, QStringLiteral("Let Nemi use the computer"), &window);
    on->setChecked(true);
    auto* off = new NemiSwitch(design.context, QStringLiteral("Hop around"), &window);
    auto* segments = new NemiSegmentedPills(design.context,
        {{1, QStringLiteral("Light"), QStringLiteral("sun.max.fill")}, {2, QStringLiteral("Dark"), QString()}}, 2, &window);
    auto* row = new NemiSidebarRow(design.context, QStringLiteral("cat.fill"), QStringLiteral("Cats"), &window);
    row->setSelected(true);
    auto* other = new NemiSidebarRow(design.context, QStringLiteral("gearshape.fill"), QStringLiteral("Settings"), &window);
    auto* label = new NemiChip(design.context, QStringLiteral("Blocked"), std::nullopt, NemiChipStyle::tone(NemiTone::danger),
        nullptr, &window);
    // Titles come from outside and may hold an "&", which is no shortcut here.
    auto* button = new NemiChip(design.context, QStringLiteral("Open Q&A.pdf"), std::nullopt, NemiChipStyle::outline(), [] {}, &window);
    auto* count = new NemiBadge(design.context, QStringLiteral("3"), QStringLiteral("3 new chats"), &window);
    auto* silent = new NemiBadge(design.context, QStringLiteral("•"), QString(), &window);
    auto* plain = new NemiBadge(design.context, QStringLiteral("12"), std::nullopt, &window);
    auto* heading = new NemiText(design.context, QStringLiteral("No chats yet"), NemiTextStyle::title, std::nullopt,
        NemiPalette::ink, &window);
    heading->setHeading(true);
    auto* body = new NemiText(design.context, QStringLiteral("Ask Nemi anything."), NemiTextStyle::body, std::nullopt,
        NemiPalette::ink, &window);
    auto* password = new NemiPillField(design.context, QStringLiteral("Password"), NemiFieldKind::password, Qt::Horizontal, &window);
    auto* tile = new NemiTile(design.context, QStringLiteral("cat.fill"), NemiGradient::sunset, 40, NemiPalette::onBrandFill, &window);
    auto* background = new NemiBackground(design.context, true, &window);
    auto* note = new NemiPillField(design.context, QStringLiteral("Describe your cat"), NemiFieldKind::text, Qt::Vertical, &window);
    // A card as a button: it says what its card says, the tile left out.
    auto* card = new NemiCard(design.context, NemiCardKind::row, 16);
    auto* inside = new QWidget;
    auto* layout = new QHBoxLayout(inside);
    layout->addWidget(new NemiTile(design.context, QStringLiteral("doc.fill"), NemiGradient::dawn, 40));
    layout->addWidget(new NemiText(design.context, QStringLiteral("Report.pdf"), NemiTextStyle::headline));
    layout->addWidget(new NemiText(design.context, QStringLiteral("Ask about this file"), NemiTextStyle::body));
    card->setContent(inside);
    auto* cardButton = new NemiCardButton(design.context, NemiCardKind::row, card, &window);
    NemiEmptyState::Content nothing;
    nothing.message = QStringLiteral("Nothing here yet.");
    auto* empty = new NemiEmptyState(design.context, nothing, &window);
    // Shown, so that only what hides itself is hidden.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();

    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
        QString value;
        std::function<bool(QAccessible::State)> state;
    };
    const auto any = [](QAccessible::State) { return true; };
    const Case cases[] = {
        {on, QAccessible::Button, QStringLiteral("Let Nemi use the computer"), QStringLiteral("On"),
            [](QAccessible::State s) { return s.checkable && s.checked; }},
        {off, QAccessible::Button, QStringLiteral("Hop around"), QStringLiteral("Off"),
            [](QAccessible::State s) { return s.checkable && !s.checked; }},
        {segments->buttons()[0], QAccessible::Button, QStringLiteral("Light"), QString(),
            [](QAccessible::State s) { return s.selectable && !s.selected; }},
        {segments->buttons()[1], QAccessible::Button, QStringLiteral("Dark"), QString(),
            [](QAccessible::State s) { return s.selectable && s.selected; }},
        {row, QAccessible::Button, QStringLiteral("Cats"), QString(), [](QAccessible::State s) { return s.selected; }},
        {other, QAccessible::Button, QStringLiteral("Settings"), QString(), [](QAccessible::State s) { return !s.selected; }},
        {label, QAccessible::StaticText, QStringLiteral("Blocked"), QString(), any},
        {button, QAccessible::Button, QStringLiteral("Open Q&A.pdf"), QString(), [](QAccessible::State s) { return s.focusable; }},
        {count, QAccessible::StaticText, QStringLiteral("3 new chats"), QString(), any},
        // A spoken label is read even when it is empty.
        {silent, QAccessible::StaticText, QString(), QString(), any},
        {plain, QAccessible::StaticText, QStringLiteral("12"), QString(), any},
        {heading, QAccessible::Heading, QStringLiteral("No chats yet"), QString(), any},
        {body, QAccessible::StaticText, QStringLiteral("Ask Nemi anything."), QString(),
            [](QAccessible::State s) { return !s.invisible; }},
        {password->revealButton(), QAccessible::Button, QStringLiteral("Show password"), QString(), any},
        {password->editor(), QAccessible::EditableText, QStringLiteral("Password"), QString(),
            [](QAccessible::State s) { return s.passwordEdit; }},
        {note->editor(), QAccessible::EditableText, QStringLiteral("Describe your cat"), QString(),
            [](QAccessible::State s) { return !s.passwordEdit; }},
        {cardButton, QAccessible::Button, QStringLiteral("Report.pdf, Ask about this file"), QString(),
            [](QAccessible::State s) { return s.focusable; }},
        {empty, QAccessible::Grouping, QString(), QString(), any},
        // Decoration is never read.
        {tile, QAccessible::Graphic, QString(), QString(), [](QAccessible::State s) { return s.invisible; }},
        {background, QAccessible::Graphic, QString(), QString(), [](QAccessible::State s) { return s.invisible; }},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(element, nullptr);
        const std::string which = c.name.toStdString();
        EXPECT_EQ(element->role(), c.role) << which;
        EXPECT_EQ(element->text(QAccessible::Name), c.name) << which;
        EXPECT_EQ(element->text(QAccessible::Value), c.value) << which;
        EXPECT_TRUE(c.state(element->state())) << which;
    }

    // The switch toggles from its accessible action, as from a click.
    QSignalSpy toggles(off, &QAbstractButton::toggled);
    QAccessible::queryAccessibleInterface(off)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(off->isChecked());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(off)->text(QAccessible::Value), QStringLiteral("On"));
    off->setEnabled(false);
    QAccessible::queryAccessibleInterface(off)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(toggles.count(), 1);
    // Choosing by its action moves the selection there.
    QAccessible::queryAccessibleInterface(segments->buttons()[0])->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(segments->selection(), 1);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(segments->buttons()[0])->state().selected);
}

} // namespace
} // namespace nemi
