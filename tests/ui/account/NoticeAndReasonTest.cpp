#include "ui/account/NemiDisabled.h"
#include "ui/account/StatusNoticePill.h"

#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"

#include "support/design/TestDesign.h"
#include "support/overlay/X11Session.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

class NoticeAndReasonTest : public test::X11Test {
protected:
    test::TestDesign design;
};

TEST_F(NoticeAndReasonTest, ANoticeShowsItsTonesSymbolAndOnlyTheButtonsItIsGiven)
{
    struct Case {
        NemiTone tone;
        const char* symbol;
    };
    const Case cases[] = {
        {NemiTone::success, "checkmark.circle.fill"},
        {NemiTone::warning, "exclamationmark.triangle.fill"},
        {NemiTone::danger, "exclamationmark.triangle.fill"},
        {NemiTone::info, "info.circle.fill"},
    };
    for (const Case& c : cases) {
        StatusNoticePill plain(design.context, {.tone = c.tone, .text = QStringLiteral("Saved.")});
        EXPECT_EQ(plain.symbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(plain.actionButton(), nullptr);
        EXPECT_EQ(plain.dismissButton(), nullptr);
    }

    int retried = 0;
    int dismissed = 0;
    StatusNoticePill full(design.context,
        {.tone = NemiTone::warning,
            .text = QStringLiteral("Sitting didn't work."),
            .actionTitle = QStringLiteral("Try again"),
            .action = [&] { ++retried; },
            .dismiss = [&] { ++dismissed; }});
    full.resize(420, full.heightForWidth(420));
    full.show();
    ASSERT_NE(full.actionButton(), nullptr);
    ASSERT_NE(full.dismissButton(), nullptr);
    EXPECT_EQ(full.actionButton()->text(), QStringLiteral("Try again"));
    EXPECT_EQ(full.dismissButton()->symbol(), QStringLiteral("xmark"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(full.dismissButton())->text(QAccessible::Name),
        QStringLiteral("Dismiss"));
    // The buttons sit at the trailing end of the pill, the action first.
    EXPECT_LT(full.actionButton()->geometry().center().x(), full.dismissButton()->geometry().center().x());
    EXPECT_LE(full.dismissButton()->visualRect().translated(full.dismissButton()->pos()).right(), full.pillRect().right());
    full.actionButton()->click();
    full.dismissButton()->click();
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(dismissed, 1);

    // A title without an action is no button.
    StatusNoticePill titleOnly(
        design.context, {.tone = NemiTone::info, .text = QStringLiteral("Hi."), .actionTitle = QStringLiteral("Go")});
    EXPECT_EQ(titleOnly.actionButton(), nullptr);
    // A long text wraps: the pill grows, at least 44 high.
    StatusNoticePill longer(design.context,
        {.tone = NemiTone::danger, .text = QStringLiteral("That email already has an account. Want to sign in instead?")});
    const QMargins room = longer.room();
    EXPECT_GE(longer.heightForWidth(800) - room.top() - room.bottom(), 44);
    EXPECT_GT(longer.heightForWidth(240), longer.heightForWidth(800));
}

TEST_F(NoticeAndReasonTest, AHeldControlIsDisabledOnTopOfItsOwnStateAndSaysWhy)
{
    auto* button = new NemiPillButton(design.context, NemiPillButtonStyle{.role = NemiPillRole::primary});
    button->setText(QStringLiteral("Show me the poses"));
    NemiDisabled held(design.context, button, [button] { return button->overdrawMargins(); });
    held.resize(360, held.heightForWidth(360));
    // What it takes in a column: its height less the room it keeps below.
    const auto taken = [&] { return held.heightForWidth(360) - held.room().bottom(); };
    const int alone = taken();

    held.setHeld(true, QStringLiteral("Add a description or a photo to continue."));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Add a description or a photo to continue."));
    EXPECT_TRUE(held.reasonLine().isVisibleTo(&held));
    EXPECT_EQ(held.room().bottom(), 0) << "the reason line ends it";
    EXPECT_GT(taken(), alone);
    held.resize(360, held.heightForWidth(360));
    // A control of its own width stands centred over its line.
    EXPECT_NEAR(button->geometry().center().x(), held.reasonLine().geometry().center().x(), 1);
    // The reason starts 4 points under what the button draws.
    EXPECT_EQ(held.reasonLine().geometry().top(), button->geometry().top() + qRound(button->visualRect().bottom()) + 4);

    // Released, the control's own state shows again; the owner's disabling stays.
    button->setEnabled(false);
    held.setHeld(false, QString());
    EXPECT_FALSE(button->isEnabled());
    button->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->accessibleDescription(), QString());
    EXPECT_FALSE(held.reasonLine().isVisibleTo(&held));
    EXPECT_EQ(taken(), alone);
}

} // namespace
} // namespace nemi
