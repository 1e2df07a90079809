#include "gallery/Gallery.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"

#include "support/design/DesignApplication.h"
#include "support/design/PixelProbe.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using gallery::PillCell;
using gallery::PillState;
using test::closeTo;
using test::pixelAt;

class PillButtonTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    gallery::Rendered render(PillCell cell) { return gallery::renderPill(design.context, cell); }

    test::TestDesign design;
};

// A point of the pill's fill clear of its label: in the left end, half way down.
QPointF fillPoint(const gallery::Rendered& pill)
{
    return {pill.pill.left() + 10, pill.pill.center().y()};
}

QColor gradientMiddle(NemiGradient gradient, ColorScheme scheme)
{
    const auto stops = gradientColors(gradient, scheme);
    return test::blend(toQColor(stops.back().color), toQColor(stops.front().color), 0.5);
}

TEST_F(PillButtonTest, APrimaryPillIsFilledWithTheBrandInEitherScheme)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const NemiGlassMode mode : gallery::drawnModes) {
            PillCell cell;
            cell.scheme = scheme;
            cell.mode = mode;
            const auto pill = render(cell);
            const QColor expected = mode == NemiGlassMode::opaque
                ? test::blend(toQColor(glassTintFill(NemiGlassTint::brand, scheme)), gallery::backdrop(scheme), 0.92)
                : gradientMiddle(NemiGradient::brandPill, scheme);
            // The opaque fill lets a little of its blue glow through.
            EXPECT_TRUE(closeTo(pixelAt(pill.image, fillPoint(pill)), expected, mode == NemiGlassMode::opaque ? 10 : 6))
                << gallery::nameOf(scheme).toStdString() << ' ' << gallery::nameOf(mode).toStdString() << ": "
                << pixelAt(pill.image, fillPoint(pill)) << " for " << expected;
        }
    }
}

TEST_F(PillButtonTest, DisabledPillsLoseTheirTintOrFade)
{
    PillCell cell;
    cell.state = PillState::disabled;
    const auto primary = render(cell);
    const QColor untinted = pixelAt(primary.image, fillPoint(primary));
    // No blue of the brand: the frosted white of an untinted surface.
    EXPECT_LT(untinted.blue() - untinted.red(), 24) << untinted;
    EXPECT_GT(untinted.red(), 200) << untinted;

    // A disabled secondary pill in any look but glass is its enabled self at 45 %.
    cell.role = NemiPillRole::secondary;
    for (const NemiGlassMode mode : gallery::drawnModes) {
        cell.mode = mode;
        cell.state = PillState::normal;
        const auto enabled = render(cell);
        cell.state = PillState::disabled;
        const auto disabled = render(cell);
        const QColor backdrop = gallery::backdrop(cell.scheme);
        for (const QPointF at : {fillPoint(enabled), enabled.pill.topLeft() + QPointF(enabled.pill.width() / 2, 1)}) {
            const QColor expected = test::blend(pixelAt(enabled.image, at), backdrop, 0.45);
            EXPECT_TRUE(closeTo(pixelAt(disabled.image, at), expected, 3))
                << gallery::nameOf(mode).toStdString() << ": " << pixelAt(disabled.image, at) << " for " << expected;
        }
    }
}

TEST_F(PillButtonTest, TheFocusRingSitsTwoPointsOutsideThePill)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        PillCell cell;
        cell.role = NemiPillRole::text;
        cell.scheme = scheme;
        cell.state = PillState::focused;
        const auto focused = render(cell);
        const QPointF left(focused.pill.left() - 2, focused.pill.center().y());
        const QPointF below(focused.pill.center().x(), focused.pill.bottom() + 1.5);
        const QColor ring = toQColor(NemiPalette::focusRing, scheme);
        EXPECT_TRUE(closeTo(pixelAt(focused.image, left), ring, 8)) << pixelAt(focused.image, left);
        EXPECT_TRUE(closeTo(pixelAt(focused.image, below), ring, 8)) << pixelAt(focused.image, below);
        // Nothing of it on the (bare) pill itself.
        const QColor backdrop = gallery::backdrop(scheme);
        EXPECT_EQ(pixelAt(focused.image, QPointF(focused.pill.left() + 3, focused.pill.center().y())), backdrop);

        cell.state = PillState::normal;
        const auto plain = render(cell);
        EXPECT_EQ(pixelAt(plain.image, left), backdrop);
    }
}

TEST_F(PillButtonTest, ASmallPillLooksThirtySixTallButTakesPressesOverFortyFour)
{
    PillCell cell;
    cell.size = NemiPillSize::small;
    cell.mode = NemiGlassMode::flat;
    const auto drawn = render(cell);
    EXPECT_DOUBLE_EQ(drawn.pill.height(), 36);
    EXPECT_EQ(drawn.hit.height(), 44);
    const QColor backdrop = gallery::backdrop(cell.scheme);
    const double x = drawn.pill.center().x();
    EXPECT_NE(pixelAt(drawn.image, QPointF(x, drawn.pill.top() + 1)), backdrop);
    EXPECT_NE(pixelAt(drawn.image, QPointF(x, drawn.pill.bottom() - 1)), backdrop);
    EXPECT_EQ(pixelAt(drawn.image, QPointF(x, drawn.pill.top() - 1)), backdrop);
    EXPECT_EQ(pixelAt(drawn.image, QPointF(x, drawn.pill.bottom() + 1)), backdrop);

    NemiPillButton button(design.context, NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::small});
    button.setText(QStringLiteral("Continue"));
    button.resize(button.sizeHint());
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    const int centre = static_cast<int>(button.visualRect().center().x());
    const int bottom = static_cast<int>(button.visualRect().bottom());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(centre, bottom + 3));
    EXPECT_EQ(clicks.count(), 1);
    // Further down lies only the shadow's room.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(centre, bottom + 6));
    EXPECT_EQ(clicks.count(), 1);
}

// A parent that counts the presses that reach it.
class PressCounter final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

TEST_F(PillButtonTest, ABusyDisabledPillKeepsItsLookAndWidthAndLetsClicksPass)
{
    PillCell cell;
    const auto normal = render(cell);
    cell.state = PillState::loadingDisabled;
    const auto busy = render(cell);
    EXPECT_EQ(busy.pill, normal.pill);
    EXPECT_EQ(busy.image.size(), normal.image.size());
    const QPointF fill = fillPoint(normal);
    EXPECT_TRUE(closeTo(pixelAt(busy.image, fill), pixelAt(normal.image, fill), 2));
    // The spinner stands where the label was: the paw's pad in the label's colour.
    const QPointF pad(busy.pill.center().x(), busy.pill.center().y() + 0.18 * 21);
    EXPECT_TRUE(closeTo(pixelAt(busy.image, pad), toQColor(NemiPalette::onBrandFill, cell.scheme), 10))
        << pixelAt(busy.image, pad);

    PressCounter parent;
    auto* button = new NemiPillButton(design.context, NemiPillButtonStyle{}, &parent);
    button->setText(QStringLiteral("Continue"));
    button->setLoading(true);
    button->setEnabled(false);
    button->resize(button->sizeHint());
    parent.resize(button->size());
    parent.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // Through the window, as a person's click finds its widget; apart in time,
    // so that none is taken for a double click.
    const auto click = [&] {
        QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, button->mapToParent(button->visualRect().center().toPoint()), 600);
    };
    click();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(parent.presses, 1);
    // Enabled but busy: the same.
    button->setEnabled(true);
    click();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(parent.presses, 2);
    button->setLoading(false);
    click();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(parent.presses, 2);
}

TEST_F(PillButtonTest, ScreenReadersHearAButtonThatSaysWhenItIsBusy)
{
    NemiPillButton button(design.context, NemiPillButtonStyle{});
    button.setText(QStringLiteral("Adopt Mochi"));
    QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->role(), QAccessible::Button);
    EXPECT_EQ(pill->text(QAccessible::Name), QStringLiteral("Adopt Mochi"));
    EXPECT_EQ(pill->text(QAccessible::Value), QString());
    button.setLoading(true);
    EXPECT_EQ(pill->text(QAccessible::Value), QStringLiteral("Loading"));
    EXPECT_TRUE(pill->state().busy);
    // The spinner inside is drawn, not a child of its own.
    EXPECT_EQ(pill->childCount(), 0);

    NemiIconButton send(design.context, QStringLiteral("arrow.up"), QStringLiteral("Send"), NemiPillRole::primary,
        NemiPillSize::small);
    QAccessibleInterface* icon = QAccessible::queryAccessibleInterface(&send);
    EXPECT_EQ(icon->text(QAccessible::Name), QStringLiteral("Send"));
    EXPECT_EQ(send.toolTip(), QStringLiteral("Send"));
    QSignalSpy clicks(&send, &QAbstractButton::clicked);
    icon->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(PillButtonTest, APressPlaysTheHapticAndSpringsBackUnlessMotionIsReduced)
{
    NemiPillButton button(design.context, NemiPillButtonStyle{});
    button.setText(QStringLiteral("Continue"));
    button.resize(button.sizeHint());
    const QPoint centre = button.visualRect().center().toPoint();

    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(design.performer.played, std::vector{HapticPattern::alignment});
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(button.pressScale() - 0.96) < 0.002; }, 3000));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.pressScale() > 1.0; }, 3000));
    // 0.11 s after the release the pill settles on its own size.
    design.timers.advance(std::chrono::milliseconds(110));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.pressScale() == 1.0; }, 3000));

    // Within the second, the haptic throttle holds the next one back; under
    // reduced motion the pill never scales but still dims while held.
    design.accessibility.reduces = true;
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(design.performer.played.size(), 1u);
    EXPECT_DOUBLE_EQ(button.pressScale(), 1.0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    design.timers.advance(std::chrono::seconds(1));
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(design.performer.played.size(), 2u);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
}

TEST_F(PillButtonTest, KeepsItsSizeAndStretchesOnlyWhenAskedTo)
{
    NemiPillButton button(design.context, NemiPillButtonStyle{});
    button.setText(QStringLiteral("Continue"));
    const QSize resting = button.sizeHint();
    button.setEnabled(false);
    button.setDown(true);
    EXPECT_EQ(button.sizeHint(), resting);
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    button.setPillStyle(NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::regular, false, true, false});
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

}

} // namespace
} // namespace nemi
