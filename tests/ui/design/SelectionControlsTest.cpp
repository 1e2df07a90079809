#include "gallery/Gallery.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiSegmentedPills.h"
#include "ui/design/NemiSidebarRow.h"
#include "ui/design/NemiSwitch.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using namespace std::chrono_literals;
using gallery::ControlState;

class SelectionControlsTest : public ::testing::Test {
protected:
    // Whether an everyday haptic would play now: the selection kind plays
    // nothing itself, but takes its turn in the throttle the press kind shares.
    bool hapticWouldPlay()
    {
        const std::size_t before = design.performer.played.size();
        design.haptics.fire(NemiHapticKind::press);
        const bool played = design.performer.played.size() > before;
        design.timers.advance(2s);
        return played;
    }

    static std::vector<NemiSegment> sizes()
    {
        return {{QStringLiteral("small"), QStringLiteral("Small"), QString()},
            {QStringLiteral("medium"), QStringLiteral("Medium"), QString()},
            {QStringLiteral("large"), QStringLiteral("Large"), QStringLiteral("cat.fill")}};
    }

    static void click(QWidget& widget, QPoint at) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at); }

    QApplication& app = test::designApplication();
    test::TestDesign design;
};

TEST_F(SelectionControlsTest, ChoosingASegmentPlaysTheHapticOnceAndTheSelectedOneDoesNothing)
{
    NemiSegmentedPills pills(design.context, sizes(), QStringLiteral("medium"));
    QSignalSpy changes(&pills, &NemiSegmentedPills::selectionChanged);
    NemiSegmentButton* medium = pills.buttons()[1];
    NemiSegmentButton* large = pills.buttons()[2];
    EXPECT_TRUE(medium->isSelected());

    click(*medium, medium->rect().center());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(pills.selection(), QStringLiteral("medium"));
    EXPECT_TRUE(hapticWouldPlay());

    click(*large, large->rect().center());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0), QStringLiteral("large"));
    EXPECT_TRUE(large->isSelected());
    EXPECT_FALSE(medium->isSelected());
    EXPECT_FALSE(hapticWouldPlay());
    // One pill, springing across from the old segment towards the new one.
    ASSERT_EQ(pills.pills().size(), 1u);
    EXPECT_EQ(pills.pills()[0].rect, pills.segmentRect(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pills.pills()[0].rect.left() > pills.segmentRect(1).left(); }, 3000));

    // Under reduced motion the old pill fades out as the new one fades in.
    design.accessibility.reduces = true;
    click(*medium, medium->rect().center());
    const auto fading = pills.pills();
    ASSERT_EQ(fading.size(), 2u);
    EXPECT_EQ(fading[0].rect, pills.segmentRect(2));
    EXPECT_EQ(fading[0].opacity, 1);
    EXPECT_EQ(fading[1].rect, pills.segmentRect(1));
    EXPECT_LT(fading[1].opacity, 1);
    EXPECT_FALSE(hapticWouldPlay());

    // Set from outside: no motion and no haptic.
    pills.setSelection(QStringLiteral("small"));
    EXPECT_EQ(pills.pills().size(), 1u);
    EXPECT_EQ(pills.pills()[0].rect, pills.segmentRect(0));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(hapticWouldPlay());
}

TEST_F(SelectionControlsTest, SegmentsShareTheCapsuleEquallyAndAnUnknownSelectionShowsNoPill)
{
    NemiSegmentedPills pills(design.context, sizes(), QStringLiteral("huge"));
    EXPECT_TRUE(pills.pills().empty());
    for (const NemiSegmentButton* button : pills.buttons()) {
        EXPECT_FALSE(button->isSelected());
    }
    pills.resize(420, pills.sizeHint().height());
    const QRectF capsule = pills.capsuleRect();
    EXPECT_GE(capsule.height(), 44);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pills.segmentRect(i).width(), (capsule.width() - 8) / 3);
        EXPECT_DOUBLE_EQ(pills.segmentRect(i).height(), capsule.height() - 8);
    }
    EXPECT_DOUBLE_EQ(pills.segmentRect(0).left(), capsule.left() + 4);

    // Drawn: no gradient anywhere in an unknown selection, the gradient under
    // the chosen segment otherwise.
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const auto none = gallery::renderSegments(design.context, 9, ControlState::normal, scheme);
        const auto first = gallery::renderSegments(design.context, 0, ControlState::normal, scheme);
        const QPointF lead(first.pill.left() + 12, first.pill.center().y());
        const QColor start = toQColor(gradientColors(NemiGradient::selected, scheme).front().color);
        EXPECT_TRUE(test::closeTo(test::pixelAt(first.image, lead), start, 16)) << test::pixelAt(first.image, lead);
        EXPECT_TRUE(test::closeTo(test::pixelAt(none.image, lead), toQColor(NemiPalette::bgSunken, scheme), 3));
    }
}

TEST_F(SelectionControlsTest, TheSwitchTogglesAnywhereInItsTargetUnlessDisabled)
{
    NemiSwitch toggle(design.context, QStringLiteral("Let Nemi use the computer"));
    QSignalSpy toggles(&toggle, &QAbstractButton::toggled);
    const QRect hit = toggle.hitRect();
    EXPECT_EQ(hit.size(), QSize(52, 44));
    EXPECT_EQ(toggle.trackRect().size(), QSizeF(52, 32));

    // In the 6-point margin above the track.
    click(toggle, QPoint(hit.center().x(), hit.top() + 2));
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_FALSE(hapticWouldPlay());
    // The knob slides over rather than jumping.
    EXPECT_EQ(toggle.knobProgress(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle.knobProgress() > 0.2; }, 3000));
    // Below the track, and once more with the keyboard.
    click(toggle, QPoint(hit.center().x(), hit.bottom() - 1));
    EXPECT_FALSE(toggle.isChecked());
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggles.count(), 3);
    // Beside the track, in the room kept for the focus ring: nothing.
    click(toggle, QPoint(hit.left() - 2, hit.center().y()));
    EXPECT_EQ(toggles.count(), 3);

    // A value restored from outside shows at once, without haptic.
    design.timers.advance(2s);
    toggle.setChecked(false);
    EXPECT_EQ(toggle.knobProgress(), 0.0);
    EXPECT_TRUE(hapticWouldPlay());

    toggle.setEnabled(false);
    click(toggle, hit.center());
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(toggles.count(), 4);
}

TEST_F(SelectionControlsTest, TheSwitchDrawsItsTrackKnobAndBorderAsItsStateSays)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor backdrop = gallery::backdrop(scheme);
        const auto on = gallery::renderSwitch(design.context, true, ControlState::normal, scheme);
        // The track beside the knob, and the knob.
        const QPointF track(on.pill.left() + 8, on.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(on.image, track), toQColor(NemiPalette::toggleOn, scheme), 3))
            << test::pixelAt(on.image, track);
        const QPointF knob(on.pill.left() + 25 + 11, on.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(on.image, knob), toQColor(NemiPalette::onBrandFill, scheme), 3));

        // The off border, along the straight middle of the track's top edge.
        const QPointF border(on.pill.center().x(), on.pill.top());
        const QColor sunken = toQColor(NemiPalette::bgSunken, scheme);
        const QColor ink = toQColor(NemiPalette::inkSecondary, scheme);
        const auto off = gallery::renderSwitch(design.context, false, ControlState::normal, scheme);
        EXPECT_TRUE(test::closeTo(test::pixelAt(off.image, border), test::blend(ink, sunken, 0.85), 4))
            << test::pixelAt(off.image, border);
        design.accessibility.contrast = true;
        const auto strong = gallery::renderSwitch(design.context, false, ControlState::normal, scheme);
        design.accessibility.contrast = false;
        EXPECT_TRUE(test::closeTo(test::pixelAt(strong.image, border), ink, 4)) << test::pixelAt(strong.image, border);
        const QPointF empty(on.pill.right() - 8, on.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(off.image, empty), sunken, 3));

        // Disabled: the same switch at 45 %.
        const auto disabled = gallery::renderSwitch(design.context, true, ControlState::disabled, scheme);
        EXPECT_TRUE(test::closeTo(test::pixelAt(disabled.image, track),
            test::blend(toQColor(NemiPalette::toggleOn, scheme), backdrop, 0.45), 3));
        // Focused: the ring 2 points outside the track.
        const auto focused = gallery::renderSwitch(design.context, false, ControlState::focused, scheme);
        const QPointF ring(focused.pill.center().x(), focused.pill.top() - 2);
        EXPECT_TRUE(test::closeTo(test::pixelAt(focused.image, ring), toQColor(NemiPalette::focusRing, scheme), 12));
        EXPECT_TRUE(test::closeTo(test::pixelAt(off.image, ring), backdrop, 2));
    }
}

TEST_F(SelectionControlsTest, ASidebarRowTakesClicksOnlyInsideItsCapsule)
{
    NemiSidebarRow row(design.context, QStringLiteral("cat.fill"), QStringLiteral("Cats"));
    row.resize(240, row.sizeHint().height());
    QSignalSpy clicks(&row, &QAbstractButton::clicked);
    const QRectF capsule = row.capsuleRect();
    EXPECT_GE(capsule.height(), 44);
    click(row, QPointF(capsule.left() + 2, capsule.top() + 2).toPoint());
    click(row, QPointF(capsule.right() - 2, capsule.bottom() - 2).toPoint());
    EXPECT_EQ(clicks.count(), 0);
    click(row, QPointF(capsule.left() + 30, capsule.center().y()).toPoint());
    click(row, QPointF(capsule.right() - 4, capsule.center().y()).toPoint());
    EXPECT_EQ(clicks.count(), 2);

    QEnterEvent enter(QPointF(20, 20), QPointF(), QPointF());
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(row.isHovered());

    // Selected before it is seen: whole at once; once shown it eases.
    row.setSelected(true);
    EXPECT_EQ(row.selectionProgress(), 1.0);
    row.show();
    row.setSelected(false);
    EXPECT_GT(row.selectionProgress(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row.selectionProgress() == 0.0; }, 3000));
}

TEST_F(SelectionControlsTest, SidebarRowsDrawTheGradientTheSunkenPillAndNothingAsTheirStateSays)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QColor backdrop = gallery::backdrop(scheme);
        const auto stops = gradientColors(NemiGradient::selected, scheme);
        const auto selected = gallery::renderSidebarRow(design.context, true, ControlState::normal, scheme);
        // The gradient runs from the leading to the trailing end.
        const QPointF lead(selected.pill.left() + 4, selected.pill.center().y());
        const QPointF trail(selected.pill.right() - 4, selected.pill.center().y());
        EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, lead), toQColor(stops.front().color), 6))
            << test::pixelAt(selected.image, lead);
        EXPECT_TRUE(test::closeTo(test::pixelAt(selected.image, trail), toQColor(stops.back().color), 6))
            << test::pixelAt(selected.image, trail);
        // Hovering the selected row changes nothing.
        const auto selectedHover = gallery::renderSidebarRow(design.context, true, ControlState::hovered, scheme);
        EXPECT_EQ(selectedHover.image, selected.image);

        const QColor sunken = toQColor(NemiPalette::bgSunken, scheme);
        for (const ControlState state : {ControlState::hovered, ControlState::pressed}) {
            const auto row = gallery::renderSidebarRow(design.context, false, state, scheme);
            EXPECT_TRUE(test::closeTo(test::pixelAt(row.image, trail), sunken, 2)) << gallery::nameOf(state).toStdString();
        }
        const auto idle = gallery::renderSidebarRow(design.context, false, ControlState::normal, scheme);
        EXPECT_TRUE(test::closeTo(test::pixelAt(idle.image, trail), backdrop, 2));
        const auto disabled = gallery::renderSidebarRow(design.context, true, ControlState::disabled, scheme);
        EXPECT_TRUE(test::closeTo(test::pixelAt(disabled.image, trail), test::blend(toQColor(stops.back().color), backdrop, 0.45), 6));
        // Focused: the ring 1 point outside the capsule.
        const auto focused = gallery::renderSidebarRow(design.context, false, ControlState::focused, scheme);
        const QPointF ring(focused.pill.center().x(), focused.pill.top() - 1.5);
        EXPECT_TRUE(test::closeTo(test::pixelAt(focused.image, ring), toQColor(NemiPalette::focusRing, scheme), 12))
            << test::pixelAt(focused.image, ring);
    }
}

} // namespace
} // namespace nemi
