#include "core/design/NemiBackdrop.h"
#include "core/design/NemiCardStyle.h"
#include "core/design/NemiChipStyle.h"
#include "core/design/NemiControlStyles.h"
#include "core/design/NemiFieldKind.h"
#include "core/design/NemiFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace nemi {
namespace {

TEST(NemiFlow, BreaksLinesWhenTheNextChildWouldPassTheWidth)
{
    const NemiFlow flow{8, 6};
    const std::vector<QSizeF> three(3, QSizeF(40, 20));
    struct Case {
        double width;
        std::vector<NemiFlow::Row> rows;
    };
    const Case cases[] = {
        // 40 + 8 + 40 + 8 + 40: exactly the width still fits.
        {136, {{{0, 1, 2}, 136, 20}}},
        {135, {{{0, 1}, 88, 20}, {{2}, 40, 20}}},
        {NemiFlow::unbounded, {{{0, 1, 2}, 136, 20}}},
        // Too narrow for any two: each alone on its line.
        {40, {{{0}, 40, 20}, {{1}, 40, 20}, {{2}, 40, 20}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flow.rows(three, c.width), c.rows) << c.width;
    }
    EXPECT_EQ(flow.size(three, 135), QSizeF(88, 46));
    EXPECT_EQ(flow.size(three, NemiFlow::unbounded), QSizeF(136, 20));

    // No children: one empty line, no size.
    EXPECT_EQ(flow.rows({}, 100), (std::vector<NemiFlow::Row>{{}}));
    EXPECT_EQ(flow.size({}, 100), QSizeF(0, 0));
}

TEST(NemiFlow, PlacesChildrenCentredInTheirLines)
{
    const NemiFlow flow{8, 6};
    // Lines of 20 and 30: the 10-tall child sits 10 below its line's top.
    const std::vector<QSizeF> sizes = {QSizeF(60, 20), QSizeF(60, 30), QSizeF(30, 10)};
    EXPECT_EQ(flow.size(sizes, 100).height(), 56);
    const auto places = flow.place(sizes, QRectF(5, 7, 100, 56));
    EXPECT_EQ(places[0], QRectF(5, 7, 60, 20));
    EXPECT_EQ(places[1], QRectF(5, 33, 60, 30));
    EXPECT_EQ(places[2], QRectF(73, 43, 30, 10));

    // A child wider than the width stands alone and is not cut to it.
    const std::vector<QSizeF> wide = {QSizeF(40, 20), QSizeF(200, 20), QSizeF(40, 20)};
    EXPECT_EQ(flow.rows(wide, 100), (std::vector<NemiFlow::Row>{{{0}, 40, 20}, {{1}, 200, 20}, {{2}, 40, 20}}));
    EXPECT_EQ(flow.size(wide, 100).width(), 200);
}

TEST(NemiFlow, AsksAWideChildAgainAtTheWidth)
{
    int asked = 0;
    const auto atWidth = [&asked](double width) {
        ++asked;
        return QSizeF(width, 60);
    };
    EXPECT_EQ(measureFlowChild(QSizeF(300, 20), 120, atWidth), QSizeF(120, 60));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(measureFlowChild(QSizeF(100, 20), 120, atWidth), QSizeF(100, 20));
    EXPECT_EQ(measureFlowChild(QSizeF(300, 20), NemiFlow::unbounded, atWidth), QSizeF(300, 20));
    EXPECT_EQ(asked, 1);
}

TEST(NemiBackdrop, BlobsRestAtTheirPlacesAndDriftWithTheClock)
{
    const QSizeF canvas(1000, 700);
    const auto rest = NemiBackdrop::blobs(canvas, std::nullopt, ColorScheme::light);
    EXPECT_EQ(rest[0].centre, QPointF(100, 56));
    EXPECT_DOUBLE_EQ(rest[0].radius, 0.62 * 700);
    EXPECT_DOUBLE_EQ(NemiBackdrop::blobs(QSizeF(800, 500), std::nullopt, ColorScheme::dark)[2].radius, 330);

    // Whole multiples of 300 s after the reference date, near today's date too:
    // blob 0 straight below its rest; a minute later at 24 cos(1.6 pi).
    for (const double t : {0.0, 300.0, 300.0 * 2'600'000}) {
        const QPointF moved = NemiBackdrop::blobs(canvas, t, ColorScheme::light)[0].centre - rest[0].centre;
        EXPECT_NEAR(moved.x(), 0, 1e-6) << t;
        EXPECT_NEAR(moved.y(), 24, 1e-6) << t;
        const QPointF later = NemiBackdrop::blobs(canvas, t + 60, ColorScheme::light)[0].centre - rest[0].centre;
        EXPECT_NEAR(later.x(), 0, 1e-6) << t;
        EXPECT_NEAR(later.y(), 24 * std::cos(1.6 * std::numbers::pi), 1e-6) << t;
        EXPECT_NEAR(later.y(), 7.416, 1e-3);
    }
    // The others are out of step by their phases.
    const QPointF second = NemiBackdrop::blobs(canvas, 0.0, ColorScheme::light)[1].centre - rest[1].centre;
    EXPECT_NEAR(second.x(), 24 * std::sin(1.7), 1e-9);
    EXPECT_NEAR(second.y(), 24 * std::cos(0.8 * 1.7), 1e-9);

    EXPECT_DOUBLE_EQ(NemiBackdrop::secondsSinceReference(NemiBackdrop::referenceEpochMilliseconds + 1500), 1.5);
}

TEST(NemiBackdrop, StopsFadeFromTheSchemesStrength)
{
    for (const auto& [scheme, strength] : {std::pair(ColorScheme::dark, 0.3), std::pair(ColorScheme::light, 0.4)}) {
        const auto colours = blobColors(scheme);
        const auto blobs = NemiBackdrop::blobs(QSizeF(400, 300), std::nullopt, scheme);
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            const auto& stops = blobs[i].stops;
            EXPECT_EQ(stops[0].offset, 0);
            EXPECT_EQ(stops[1].offset, 0.45);
            EXPECT_EQ(stops[2].offset, 1);
            EXPECT_DOUBLE_EQ(stops[0].color.a, strength);
            EXPECT_DOUBLE_EQ(stops[1].color.a, strength * 0.5);
            EXPECT_DOUBLE_EQ(stops[2].color.a, 0);
            EXPECT_EQ(stops[0].color.withAlpha(1), colours[i]);
        }
    }
}

TEST(NemiCardStyle, SizesCardsTilesAndBubbles)
{
    EXPECT_EQ(cardCornerRadius(NemiCardKind::hero), 32);
    EXPECT_EQ(cardCornerRadius(NemiCardKind::row), 24);
    EXPECT_EQ(cardShape(NemiCardKind::row).maxCornerRadius, 24);

    const NemiTileMetrics tile = tileMetrics(40);
    EXPECT_DOUBLE_EQ(tile.cornerRadius, 8.8);
    EXPECT_DOUBLE_EQ(tile.symbolSize, 18);
    using Axis = std::pair<QPointF, QPointF>;
    EXPECT_EQ(tileGradientAxis(NemiGradient::sunset), Axis(QPointF(0.15, 0), QPointF(0.85, 1)));
    EXPECT_EQ(tileGradientAxis(NemiGradient::catStage), Axis(QPointF(0.5, 0), QPointF(0.5, 1)));
    EXPECT_EQ(tileGradientAxis(NemiGradient::mintySky), Axis(QPointF(0, 0.5), QPointF(1, 0.5)));

    const NemiBubbleLook you = bubbleLook(NemiBubbleRole::you);
    EXPECT_EQ(you.tail, NemiBubbleShape::Tail::bottomTrailing);
    EXPECT_FALSE(you.hairline);
    EXPECT_EQ(you.gradient, NemiGradient::deepPill);
    EXPECT_EQ(you.weight, NemiFontWeight::semibold);
    EXPECT_EQ(you.textColor, NemiPalette::onDeepFill);
    const NemiBubbleLook nemi = bubbleLook(NemiBubbleRole::nemi);
    EXPECT_EQ(nemi.tail, NemiBubbleShape::Tail::topLeading);
    EXPECT_TRUE(nemi.hairline);
    EXPECT_FALSE(nemi.gradient.has_value());
    EXPECT_EQ(nemi.fill, NemiPalette::bgElevated);
    EXPECT_EQ(nemi.textColor, NemiPalette::ink);
}

TEST(NemiChipStyle, IsEqualOnlyInLookAndColour)
{
    using S = NemiChipStyle;
    struct Case {
        S a;
        S b;
        bool equal;
    };
    const Case cases[] = {
        {S::accent(NemiAccent::sky), S::accent(NemiAccent::sky), true},
        {S::accent(NemiAccent::sky), S::accent(NemiAccent::mint), false},
        {S::accent(NemiAccent::sky), S::soft(NemiAccent::sky), false},
        {S::outline(), S::keycap(), false},
        {S::outline(), S::outline(), true},
        {S::tone(NemiTone::danger), S::tone(NemiTone::danger), true},
        {S::tone(NemiTone::danger), S::tone(NemiTone::warning), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(NemiChipStyle, ToneChipsHaveTheirOwnSymbolUnlessGivenOne)
{
    using S = NemiChipStyle;
    EXPECT_EQ(chipSymbol(S::tone(NemiTone::success), std::nullopt), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(chipSymbol(S::tone(NemiTone::warning), std::nullopt), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(chipSymbol(S::tone(NemiTone::danger), std::nullopt), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(chipSymbol(S::tone(NemiTone::info), std::nullopt), QStringLiteral("info.circle.fill"));
    EXPECT_EQ(chipSymbol(S::tone(NemiTone::info), QStringLiteral("clock.fill")), QStringLiteral("clock.fill"));
    for (const S style : {S::accent(NemiAccent::mint), S::soft(NemiAccent::mint), S::outline(), S::keycap()}) {
        EXPECT_FALSE(chipSymbol(style, std::nullopt).has_value());
    }

    EXPECT_EQ(chipLook(S::accent(NemiAccent::sunshine)).fill, NemiPalette::sunshine);
    EXPECT_EQ(chipLook(S::accent(NemiAccent::sunshine)).labelColor, NemiPalette::onAccent);
    const NemiChipLook soft = chipLook(S::soft(NemiAccent::mint));
    EXPECT_EQ(soft.fill, NemiPalette::bgElevated);
    EXPECT_EQ(soft.wash, NemiPalette::mint);
    EXPECT_DOUBLE_EQ(soft.washOpacity, 0.28);
    EXPECT_EQ(chipLook(S::tone(NemiTone::danger)).labelColor, NemiPalette::danger);
    EXPECT_FALSE(chipLook(S::outline()).fill.has_value());
    const NemiChipLook keycap = chipLook(S::keycap());
    EXPECT_EQ(keycap.fill, NemiPalette::bgSunken);
    EXPECT_EQ(keycap.textStyle, NemiTextStyle::mono);
    EXPECT_EQ(keycap.weight, NemiFontWeight::medium);
}

TEST(NemiFieldKind, TellsTheInputMethodWhatAFieldHolds)
{
    struct Case {
        NemiFieldKind kind;
        bool predicts;
        bool address;
        bool sensitive;
    };
    const Case cases[] = {
        {NemiFieldKind::text, true, false, false},
        {NemiFieldKind::email, false, true, false},
        {NemiFieldKind::password, false, false, true},
        {NemiFieldKind::search, false, false, false},
    };
    for (const Case& c : cases) {
        const Qt::InputMethodHints hints = fieldInputHints(c.kind);
        // Only a field that corrects lets the input method predict words.
        EXPECT_EQ(hints.testFlag(Qt::ImhNoPredictiveText), !c.predicts);
        EXPECT_EQ(hints.testFlag(Qt::ImhEmailCharactersOnly), c.address);
        EXPECT_EQ(hints.testFlag(Qt::ImhSensitiveData), c.sensitive);
    }
}

TEST(NemiFieldKind, ShowsThePromptOrElseTheTitleAndNothingEmpty)
{
    EXPECT_EQ(fieldPrompt(QStringLiteral("Your name"), QStringLiteral("Name")), QStringLiteral("Your name"));
    EXPECT_EQ(fieldPrompt(std::nullopt, QStringLiteral("Name")), QStringLiteral("Name"));
    EXPECT_FALSE(fieldPrompt(QString(), QStringLiteral("Name")).has_value());
    EXPECT_FALSE(fieldPrompt(std::nullopt, QString()).has_value());

    EXPECT_EQ(revealSymbol(false), QStringLiteral("eye.fill"));
    EXPECT_EQ(revealSymbol(true), QStringLiteral("eye.slash.fill"));
    EXPECT_EQ(revealLabel(false), QStringLiteral("Show password"));
    EXPECT_EQ(revealLabel(true), QStringLiteral("Hide password"));
}

TEST(NemiControlStyles, SwitchesRowsAndPressesLookAsTheirStateSays)
{
    const NemiSwitchLook off = switchLook(false, true, false);
    EXPECT_EQ(off.trackFill, NemiPalette::bgSunken);
    EXPECT_EQ(off.borderOpacity, 0.85);
    EXPECT_EQ(off.knobFill, NemiPalette::inkSecondary);
    EXPECT_FALSE(off.knobShadow.has_value());
    EXPECT_EQ(switchLook(false, true, true).borderOpacity, 1.0);
    const NemiSwitchLook on = switchLook(true, false, true);
    EXPECT_EQ(on.trackFill, NemiPalette::toggleOn);
    EXPECT_FALSE(on.borderOpacity.has_value());
    EXPECT_EQ(on.knobFill, NemiPalette::onBrandFill);
    EXPECT_EQ(on.knobShadow, (NemiElevationSpec{{0, 0, 0, 0.18}, 2, 1}));
    EXPECT_DOUBLE_EQ(on.opacity, 0.45);

    using B = NemiSidebarRowLook::Background;
    struct Case {
        bool selected, hovered, pressed, enabled;
        NemiSidebarRowLook look;
    };
    const Case rows[] = {
        {true, true, true, true, {B::selected, NemiPalette::onBrandFill, 1}},
        {false, true, false, true, {B::sunken, NemiPalette::ink, 1}},
        {false, false, true, true, {B::sunken, NemiPalette::ink, 1}},
        {false, false, false, true, {B::none, NemiPalette::ink, 1}},
        {true, false, false, false, {B::selected, NemiPalette::onBrandFill, 0.45}},
        {false, false, false, false, {B::none, NemiPalette::ink, 0.45}},
    };
    for (const Case& c : rows) {
        EXPECT_EQ(sidebarRowLook(c.selected, c.hovered, c.pressed, c.enabled), c.look);
    }
    EXPECT_EQ(segmentLabelColor(true), NemiPalette::onBrandFill);
    EXPECT_EQ(segmentLabelColor(false), NemiPalette::inkSecondary);

    // Held down: dimmed always, shrunk only when motion is welcome.
    EXPECT_EQ(pressLook(true, false, 0.98), (NemiPressLook{0.98, 0.85}));
    EXPECT_EQ(pressLook(true, true, 0.96), (NemiPressLook{1, 0.85}));
    EXPECT_EQ(pressLook(false, false, 0.96), (NemiPressLook{1, 1}));
}

} // namespace
} // namespace nemi
