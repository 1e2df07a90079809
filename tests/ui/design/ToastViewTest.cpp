#include "gallery/Gallery.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/design/NemiToastHost.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

using namespace std::chrono_literals;

class ToastViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    static NemiToastMessage message(const QString& text, std::optional<QString> action = std::nullopt)
    {
        NemiToastMessage out;
        out.text = text;
        out.systemImage = QStringLiteral("stop.fill");
        out.actionTitle = std::move(action);
        if (out.actionTitle) {
            out.action = [] {};
        }
        return out;
    }

    test::TestDesign design;
};

TEST_F(ToastViewTest, IsAnAlertNamedByItsAnnouncementWithTextAndButtonInside)
{
    NemiToast undo(design.context, message(QStringLiteral("Chat deleted."), QStringLiteral("Undo")));
    QAccessibleInterface* toast = QAccessible::queryAccessibleInterface(&undo);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->role(), QAccessible::AlertMessage);
    EXPECT_EQ(toast->text(QAccessible::Name), QStringLiteral("Chat deleted. Undo available."));
    // The text and the button; the icon is drawn, not a child.
    ASSERT_EQ(toast->childCount(), 2);
    EXPECT_EQ(toast->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(toast->child(0)->text(QAccessible::Name), QStringLiteral("Chat deleted."));
    EXPECT_EQ(toast->child(1)->role(), QAccessible::Button);
    EXPECT_EQ(toast->child(1)->text(QAccessible::Name), QStringLiteral("Undo"));

    NemiToast plain(design.context, message(QStringLiteral("You're signed in.")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->childCount(), 1);
    EXPECT_EQ(plain.actionButton(), nullptr);
}

TEST_F(ToastViewTest, ColoursTheIconByToneAndGrowsForLongText)
{
    for (const auto& [tone, colour] : {std::pair(std::optional(NemiTone::danger), NemiPalette::danger),
             std::pair(std::optional<NemiTone>(), NemiPalette::brandText)}) {
        NemiToastMessage note = message(QStringLiteral("Didn't work"));
        note.tone = tone;
        const auto drawn = gallery::renderToast(design.context, note, ColorScheme::dark, NemiGlassMode::frosted);
        const QPointF icon(drawn.pill.left() + 18 + 8.5, drawn.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(drawn.image, icon), toQColor(colour, ColorScheme::dark), 6))
            << test::pixelAt(drawn.image, icon);
    }

    NemiToast oneLine(design.context, message(QStringLiteral("Copied.")));
    EXPECT_GE(oneLine.pillRect().height(), 44);
    EXPECT_LT(oneLine.pillRect().height(), 50);
    NemiToast longer(design.context,
        message(QStringLiteral("Nemi does things on its own now. You can switch that off in Settings, whenever you "
                               "like, and switch it back on again later.")));
    longer.setMaximumPillWidth(300);
    longer.resize(longer.sizeHint());
    EXPECT_LE(longer.pillRect().width(), 300);
    EXPECT_GT(longer.pillRect().height(), oneLine.pillRect().height() + 30);

    // With a button, the pill takes the button's 44-point target.
    NemiToast undo(design.context, message(QStringLiteral("Chat deleted."), QStringLiteral("Undo")));
    EXPECT_DOUBLE_EQ(undo.pillRect().height(), 44 + 24);
    const QRect target = undo.actionButton()->geometry().marginsRemoved(undo.actionButton()->overdrawMargins());
    EXPECT_EQ(target.height(), 44);
    EXPECT_TRUE(undo.pillRect().contains(QRectF(target)));
    EXPECT_EQ(undo.pillRect().right() - 18, target.right() + 1);
}

TEST_F(ToastViewTest, HoldsWhileThePointerIsOverItOrItsButtonHasFocus)
{
    NemiToast toast(design.context, message(QStringLiteral("Chat deleted."), QStringLiteral("Undo")));
    toast.resize(toast.sizeHint());
    std::vector<bool> holds;
    toast.setOnHold([&](bool held) { holds.push_back(held); });

    const QPointF inside = toast.pillRect().center();
    QEnterEvent enter(inside, toast.mapToGlobal(inside), toast.mapToGlobal(inside));
    QApplication::sendEvent(&toast, &enter);
    EXPECT_EQ(holds, std::vector{true});

    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(toast.actionButton(), &focusIn);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&toast, &leave);
    EXPECT_EQ(holds, std::vector{true});
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(toast.actionButton(), &focusOut);
    EXPECT_EQ(holds, (std::vector{true, false}));
}

TEST_F(ToastViewTest, TheHostShowsTheCentresToastAboveTheBottomAndReportsBack)
{
    design.accessibility.reduces = true;
    QWidget window;
    window.resize(800, 600);
    NemiToastCenter center(design.timers, [] { return false; });
    NemiToastHost host(design.context, center, window, 96);
    window.show();
    EXPECT_EQ(host.toast(), nullptr);

    bool undone = false;
    NemiToastMessage undo = message(QStringLiteral("Chat deleted."), QStringLiteral("Undo"));
    undo.action = [&] { undone = true; };
    center.show(undo);
    NemiToast* shown = host.toast();
    ASSERT_NE(shown, nullptr);
    const QRectF pill = shown->pillRect().translated(shown->pos());
    EXPECT_DOUBLE_EQ(pill.bottom(), 600 - 96);
    EXPECT_NEAR(pill.center().x(), 400, 1);

    QEnterEvent enter(shown->pillRect().center(), QPointF(), QPointF());
    QApplication::sendEvent(shown, &enter);
    EXPECT_TRUE(center.holding());

    QTest::mouseClick(shown->actionButton(), Qt::LeftButton, {}, shown->actionButton()->visualRect().center().toPoint());
    EXPECT_TRUE(undone);
    EXPECT_FALSE(center.current().has_value());
    EXPECT_EQ(host.toast(), nullptr);

    host.setBottomInset(20);
    center.show(message(QStringLiteral("Copied.")));
    const QRectF next = host.toast()->pillRect().translated(host.toast()->pos());
    EXPECT_DOUBLE_EQ(next.bottom(), 600 - 20);
}

} // namespace
} // namespace nemi
