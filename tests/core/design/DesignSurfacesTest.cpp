#include "core/design/NemiGlass.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiPillStyle.h"
#include "core/design/NemiShapes.h"
#include "core/design/NemiToastMessage.h"
#include "core/design/NemiToastPlacement.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(NemiPillShape, IsACapsuleUpToTwiceItsCapAndARoundedRectangleAbove)
{
    const NemiPillShape pill{28, 0};
    EXPECT_EQ(pill.outline(QRectF(0, 0, 200, 44)), (NemiPillShape::Outline{QRectF(0, 0, 200, 44), 22, true}));
    EXPECT_EQ(pill.outline(QRectF(0, 0, 200, 56)), (NemiPillShape::Outline{QRectF(0, 0, 200, 56), 28, true}));
    EXPECT_EQ(pill.outline(QRectF(0, 0, 200, 80)), (NemiPillShape::Outline{QRectF(0, 0, 200, 80), 28, false}));
    EXPECT_TRUE((NemiPillShape{999, 0}.outline(QRectF(0, 0, 200, 80))->capsule));
    EXPECT_EQ(pill.inset(1).outline(QRectF(0, 0, 100, 40)), (NemiPillShape::Outline{QRectF(1, 1, 98, 38), 19, true}));
    // Nothing left to draw.
    EXPECT_FALSE(pill.outline(QRectF(0, 0, 0, 40)).has_value());
    EXPECT_FALSE(pill.inset(20).outline(QRectF(0, 0, 100, 40)).has_value());
    // Grown outward, as the focus ring is.
    EXPECT_EQ((NemiPillShape{999, 0}.inset(-2).outline(QRectF(0, 0, 100, 36))),
        (NemiPillShape::Outline{QRectF(-2, -2, 104, 40), 20, true}));
}

TEST(NemiBubbleShape, TightensOnlyItsTailCorner)
{
    EXPECT_EQ((NemiBubbleShape{NemiBubbleShape::Tail::bottomTrailing, 0}.outline(QRectF(0, 0, 300, 120))),
        (NemiBubbleShape::Outline{QRectF(0, 0, 300, 120), 28, 28, 10, 28}));
    EXPECT_EQ((NemiBubbleShape{NemiBubbleShape::Tail::topLeading, 0}.outline(QRectF(0, 0, 300, 120))),
        (NemiBubbleShape::Outline{QRectF(0, 0, 300, 120), 10, 28, 28, 28}));
    EXPECT_EQ((NemiBubbleShape{NemiBubbleShape::Tail::bottomTrailing, 0}.outline(QRectF(0, 0, 300, 16))),
        (NemiBubbleShape::Outline{QRectF(0, 0, 300, 16), 8, 8, 8, 8}));
    EXPECT_FALSE(NemiBubbleShape{}.outline(QRectF(0, 0, 10, 0)).has_value());
}

TEST(NemiStar, PinchesItsSidesInward)
{
    // A pinch of one half puts each control point on the straight side: a diamond.
    const auto diamond = NemiStar{0.5}.outline(QRectF(0, 0, 20, 20));
    EXPECT_EQ(diamond.start, QPointF(10, 0));
    EXPECT_EQ(diamond.curves[0].control, QPointF(15, 5));
    EXPECT_EQ(diamond.curves[0].end, QPointF(20, 10));
    EXPECT_EQ(diamond.curves[3].end, QPointF(10, 0));
    const auto sparkle = NemiStar{0.28}.outline(QRectF(0, 0, 20, 20));
    EXPECT_NEAR(sparkle.curves[1].control.x(), 12.8, 1e-9);
    EXPECT_NEAR(sparkle.curves[1].control.y(), 12.8, 1e-9);
}

TEST(NemiHairline, StrengthensUnderIncreasedContrast)
{
    EXPECT_EQ(hairline(ColorScheme::light, false), (NemiHairline{NemiRGBA{50 / 255.0, 100 / 255.0, 190 / 255.0, 36 / 255.0}, 1}));
    EXPECT_EQ(hairline(ColorScheme::dark, false), (NemiHairline{NemiRGBA{1, 1, 1, 36 / 255.0}, 1}));
    EXPECT_EQ(hairline(ColorScheme::dark, true), (NemiHairline{NemiRGBA{1, 1, 1, 0.6}, 1.5}));
}

TEST(NemiGlassEnvironment, ChoosesTheLookInOrder)
{
    using M = NemiGlassMode;
    struct Case {
        bool reduceTransparency;
        std::optional<M> override;
        bool onGlass;
        M expected;
    };
    const Case cases[] = {
        {false, std::nullopt, false, M::frosted},
        {true, std::nullopt, false, M::opaque},
        // No platform glass on this desktop: asked for, it draws frosted.
        {false, M::glass, false, M::frosted},
        {false, M::opaque, false, M::opaque},
        {true, M::frosted, false, M::frosted},
        {false, M::flat, false, M::flat},
        // A surface on another surface is flat whatever else is asked.
        {true, M::opaque, true, M::flat},
        {false, std::nullopt, true, M::flat},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((NemiGlassEnvironment{c.reduceTransparency, c.override, c.onGlass}.mode()), c.expected);
    }
}

TEST(SurfaceRecipe, LayersEachLookAsItsTablesSay)
{
    using K = NemiSurfaceFill::Kind;
    NemiSurfaceRequest request;
    request.tint = NemiGlassTint::brand;
    request.elevation = NemiElevation::e2;
    request.height = 44;

    request.mode = NemiGlassMode::frosted;
    const NemiSurfaceRecipe frosted = surfaceRecipe(request);
    ASSERT_EQ(frosted.fills.size(), 2u);
    EXPECT_EQ(frosted.fills[0].color, ultraThinMaterial(ColorScheme::light));
    EXPECT_EQ(frosted.fills[1].kind, K::gradient);
    EXPECT_EQ(frosted.fills[1].gradient, NemiGradient::brandPill);
    EXPECT_EQ(frosted.edge.kind, NemiSurfaceEdge::Kind::rim);
    EXPECT_EQ(frosted.shadow, elevationSpec(NemiElevation::e2, ColorScheme::light));

    request.mode = NemiGlassMode::opaque;
    request.tint = NemiGlassTint::danger;
    request.scheme = ColorScheme::dark;
    const NemiSurfaceRecipe opaque = surfaceRecipe(request);
    ASSERT_EQ(opaque.fills.size(), 1u);
    EXPECT_EQ(opaque.fills[0].color, glassTintFill(NemiGlassTint::danger, ColorScheme::dark).withAlpha(0.92));
    EXPECT_EQ(opaque.edge.color, hairline(ColorScheme::dark, false).color);
    EXPECT_FALSE(opaque.sheenStop.has_value());

    // Flat surfaces cast no shadow; untinted ones sit sunken with an ink edge.
    request.mode = NemiGlassMode::flat;
    request.tint.reset();
    request.scheme = ColorScheme::light;
    request.increasedContrast = true;
    const NemiSurfaceRecipe flat = surfaceRecipe(request);
    EXPECT_EQ(flat.fills[0].color, paletteColor(NemiPalette::bgSunken, ColorScheme::light));
    EXPECT_EQ(flat.edge.color, paletteColor(NemiPalette::inkSecondary, ColorScheme::light).withAlpha(0.7));
    EXPECT_DOUBLE_EQ(flat.edge.width, 1.5);
    EXPECT_FALSE(flat.shadow.has_value());

    // The untinted frosted layer is stronger in the dark.
    request.mode = NemiGlassMode::frosted;
    request.increasedContrast = false;
    request.scheme = ColorScheme::dark;
    EXPECT_EQ(surfaceRecipe(request).fills[1].color, paletteColor(NemiPalette::bgElevated, ColorScheme::dark).withAlpha(0.8));
}

TEST(SurfaceRecipe, FadesTheSheenEightPointsBelowTheTop)
{
    NemiSurfaceRequest request;
    for (const auto& [height, stop] : {std::pair(10.0, 0.4), std::pair(40.0, 0.2), std::pair(0.5, 0.4), std::pair(80.0, 0.1)}) {
        request.height = height;
        EXPECT_DOUBLE_EQ(*surfaceRecipe(request).sheenStop, stop) << height;
    }
}

TEST(NemiGlassTint, GlowsOnlyForTheBrand)
{
    EXPECT_EQ(glassTintGlow(NemiGlassTint::brand, ColorScheme::light), glassTintFill(NemiGlassTint::brand, ColorScheme::light).withAlpha(0.40));
    EXPECT_EQ(glassTintGlow(NemiGlassTint::brand, ColorScheme::dark)->a, 0.45);
    EXPECT_FALSE(glassTintGlow(NemiGlassTint::deep, ColorScheme::light).has_value());
    EXPECT_EQ(glassTintFill(NemiGlassTint::positive, ColorScheme::dark), glassTintFill(NemiGlassTint::positive, ColorScheme::light));
}

TEST(NemiPillLook, DisabledPillsMuteOrDimByRole)
{
    NemiPillState disabled;
    disabled.enabled = false;

    const NemiPillLook primary = pillLook({NemiPillRole::primary}, disabled);
    EXPECT_EQ(primary.labelColor, NemiPalette::inkSecondary);
    EXPECT_TRUE(primary.muted);
    EXPECT_FALSE(primary.tint.has_value());
    EXPECT_EQ(primary.elevation, NemiElevation::e1);
    EXPECT_DOUBLE_EQ(primary.opacity, 1);

    const NemiPillLook secondary = pillLook({NemiPillRole::secondary}, disabled);
    EXPECT_FALSE(secondary.muted);
    EXPECT_EQ(secondary.labelColor, NemiPalette::ink);
    EXPECT_DOUBLE_EQ(secondary.opacity, 0.45);
    disabled.glassMode = NemiGlassMode::glass;
    const NemiPillLook onGlass = pillLook({NemiPillRole::secondary}, disabled);
    EXPECT_DOUBLE_EQ(onGlass.opacity, 1);
    EXPECT_DOUBLE_EQ(onGlass.labelOpacity, 0.6);
    disabled.glassMode = NemiGlassMode::frosted;

    for (const auto mode : {NemiGlassMode::glass, NemiGlassMode::flat}) {
        disabled.glassMode = mode;
        EXPECT_DOUBLE_EQ(pillLook({NemiPillRole::text}, disabled).opacity, 0.45);
    }
}

TEST(NemiPillLook, ABusyPillKeepsItsNormalLook)
{
    NemiPillState disabled;
    disabled.enabled = false;
    const NemiPillLook busy = pillLook({NemiPillRole::primary, NemiPillSize::regular, false, false, true}, disabled);
    EXPECT_EQ(busy.labelColor, NemiPalette::onBrandFill);
    EXPECT_FALSE(busy.muted);
    EXPECT_EQ(busy.tint, NemiGlassTint::brand);
    EXPECT_EQ(busy.elevation, NemiElevation::primaryGlow);
    EXPECT_FALSE(busy.labelVisible);
    EXPECT_TRUE(busy.showsSpinner);
    EXPECT_EQ(busy.spinnerColor, NemiPalette::onBrandFill);
    EXPECT_DOUBLE_EQ(busy.spinnerSize, 21);
    EXPECT_FALSE(busy.hitTestable);
    EXPECT_DOUBLE_EQ(busy.opacity, 1);
}

TEST(NemiPillLook, PressingDropsTheGlowAndDims)
{
    NemiPillState pressed;
    pressed.pressed = true;
    const NemiPillLook primary = pillLook({NemiPillRole::primary}, pressed);
    EXPECT_EQ(primary.elevation, NemiElevation::e1);
    EXPECT_DOUBLE_EQ(primary.opacity, 0.85);
    const NemiPillLook text = pillLook({NemiPillRole::text}, pressed);
    EXPECT_TRUE(text.bare);
    EXPECT_DOUBLE_EQ(text.bareFillOpacity, 0.14);
    EXPECT_FALSE(text.elevation.has_value());
    EXPECT_DOUBLE_EQ(pillLook({NemiPillRole::text}, {}).bareFillOpacity, 0);
    EXPECT_EQ(pillLook({NemiPillRole::deep}, pressed).elevation, NemiElevation::e2);
}

TEST(NemiPillLook, KeepsTargetsFortyFourPointsTallAndGrowsWithTheText)
{
    EXPECT_DOUBLE_EQ(pillLook({NemiPillRole::primary, NemiPillSize::small}, {}).hitPadding, 4);
    EXPECT_DOUBLE_EQ(pillLook({NemiPillRole::primary, NemiPillSize::regular}, {}).hitPadding, 0);
    EXPECT_DOUBLE_EQ(pillLook({NemiPillRole::primary, NemiPillSize::hero}, {}).hitPadding, 0);

    NemiPillState larger;
    larger.textScale = 1.1;
    const NemiPillLook icon = pillLook({NemiPillRole::secondary, NemiPillSize::small, true}, larger);
    EXPECT_NEAR(icon.iconSide, 36 * 1.1, 1e-9);
    EXPECT_NEAR(icon.hitPadding, (44 - 36 * 1.1) / 2, 1e-9);
    EXPECT_NEAR(icon.glyphSize, 15 * 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(icon.horizontalPadding, 0);

    // At accessibility sizes labels wrap in a rounded rectangle; icons stop at 1.5.
    larger.textScale = 2;
    const NemiPillLook labelled = pillLook({NemiPillRole::primary, NemiPillSize::regular}, larger);
    EXPECT_DOUBLE_EQ(labelled.cornerCap, 28);
    EXPECT_DOUBLE_EQ(labelled.verticalPadding, 8);
    EXPECT_TRUE(labelled.wrapsLabel);
    EXPECT_DOUBLE_EQ(labelled.minimumScaleFactor, 1);
    const NemiPillLook bigIcon = pillLook({NemiPillRole::primary, NemiPillSize::regular, true}, larger);
    EXPECT_DOUBLE_EQ(bigIcon.iconSide, 66);
    EXPECT_DOUBLE_EQ(bigIcon.cornerCap, 999);
    EXPECT_DOUBLE_EQ(bigIcon.hitPadding, 0);
}

TEST(NemiToastMessage, AnnouncesItsActionAndStaysLongerWithOne)
{
    NemiToastMessage message;
    message.text = QStringLiteral("Chat deleted.");
    EXPECT_EQ(message.announcement(), QStringLiteral("Chat deleted."));
    message.actionTitle = QStringLiteral("Undo");
    EXPECT_EQ(message.announcement(), QStringLiteral("Chat deleted. Undo available."));
    EXPECT_NE(NemiToastMessage().id, NemiToastMessage().id);

    EXPECT_DOUBLE_EQ(toastDisplaySeconds(false, false), 3.5);
    EXPECT_DOUBLE_EQ(toastDisplaySeconds(false, true), 8);
    EXPECT_DOUBLE_EQ(toastDisplaySeconds(true, false), 6);
    EXPECT_DOUBLE_EQ(toastDisplaySeconds(true, true), 20);
}

TEST(NemiToastPlacement, CentresOnTheScreenUnderThePointer)
{
    using NemiToastPlacement::screenUnder;
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(0, 2000, 800, 600)};
    EXPECT_EQ(screenUnder(QPoint(2000, 500), screens, 0), 1u);
    // In a gap between screens: the primary one, else the first.
    EXPECT_EQ(screenUnder(QPoint(1000, 1500), screens, 2), 2u);
    EXPECT_EQ(screenUnder(QPoint(1000, 1500), screens, std::nullopt), 0u);
    EXPECT_FALSE(screenUnder(QPoint(), {}, std::nullopt).has_value());

    // The toast's own lower edge, 28 inside the panel, sits 96 above the
    // visible area's bottom.
    const QPoint topLeft = NemiToastPlacement::panelTopLeft(QRect(0, 0, 1920, 1040), QSize(300, 100), 96);
    EXPECT_EQ(topLeft, QPoint(810, 1040 - 96 + 28 - 100));
    EXPECT_EQ(topLeft.y() + 100 - 28, 1040 - 96);
}

} // namespace
} // namespace nemi
