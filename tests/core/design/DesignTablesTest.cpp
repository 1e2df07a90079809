#include "core/design/NemiElevation.h"
#include "core/design/NemiGradient.h"
#include "core/design/NemiPalette.h"
#include "core/design/NemiRGBA.h"
#include "core/design/NemiTextStyle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemi {
namespace {

NemiRGBA bytes(int r, int g, int b, int a = 255)
{
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

TEST(NemiRGBA, ReadsSixAndEightDigitHexAndRefusesEverythingElse)
{
    EXPECT_EQ(NemiRGBA::fromHex(u"#FFFFFF"), bytes(255, 255, 255));
    EXPECT_EQ(NemiRGBA::fromHex(u"FFFFFF"), bytes(255, 255, 255));
    EXPECT_EQ(NemiRGBA::fromHex(u"#3264BE24"), bytes(50, 100, 190, 36));
    EXPECT_EQ(NemiRGBA::fromHex(u"#1c65e3"), bytes(0x1C, 0x65, 0xE3));

    for (const char16_t* bad : {u"#FFF", u"#FFFFFFF", u"", u"#", u"#GG0000", u"#12345G", u"+12345", u"##FFFFFF", u" FFFFFF"}) {
        EXPECT_FALSE(NemiRGBA::fromHex(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
    // A literal of the tables that does not parse shows as magenta.
    EXPECT_EQ(NemiRGBA::hexOrMagenta(u"#12345"), magenta);
}

TEST(NemiPalette, HoldsEachColoursLightAndDarkValue)
{
    EXPECT_EQ(paletteColor(NemiPalette::hairline, ColorScheme::light), bytes(50, 100, 190, 36));
    EXPECT_EQ(paletteColor(NemiPalette::hairline, ColorScheme::dark), bytes(255, 255, 255, 36));
    EXPECT_EQ(paletteColor(NemiPalette::scrim, ColorScheme::dark), bytes(0, 0, 0, 153));
    EXPECT_EQ(paletteColor(NemiPalette::brandFill, ColorScheme::light), bytes(0x1C, 0x65, 0xE3));
    EXPECT_EQ(paletteColor(NemiPalette::toggleOn, ColorScheme::dark), bytes(0x3B, 0x82, 0xF0));
    // Every literal of the table parses.
    for (const NemiPalette colour : allCases<NemiPalette>) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            EXPECT_NE(paletteColor(colour, scheme), magenta) << rawValue(colour).toStdString();
        }
    }
}

TEST(NemiPalette, NamesCasesExactly)
{
    EXPECT_EQ(fromRaw<NemiPalette>(u"toggleOn"), NemiPalette::toggleOn);
    EXPECT_EQ(fromRaw<NemiPalette>(u"bgElevated"), NemiPalette::bgElevated);
    EXPECT_FALSE(fromRaw<NemiPalette>(u"ToggleOn").has_value());
    EXPECT_EQ(fromRaw<NemiTextStyle>(u"largeTitle"), NemiTextStyle::largeTitle);
    EXPECT_EQ(fromRaw<NemiGradient>(u"catStage"), NemiGradient::catStage);
    EXPECT_EQ(rawValue(NemiGradient::backgroundSoft), QStringLiteral("backgroundSoft"));
    EXPECT_FALSE(fromRaw<NemiGradient>(u"CatStage").has_value());
}

TEST(NemiElevation, TakesTheSchemesShadow)
{
    EXPECT_EQ(elevationSpec(NemiElevation::e1, ColorScheme::light),
        (NemiElevationSpec{bytes(0x1D, 0x2B, 0x4F).withAlpha(0.10), 6, 2}));
    EXPECT_EQ(elevationSpec(NemiElevation::e3, ColorScheme::dark), (NemiElevationSpec{bytes(0, 0, 0).withAlpha(0.5), 32, 14}));
    EXPECT_EQ(elevationSpec(NemiElevation::primaryGlow, ColorScheme::dark),
        (NemiElevationSpec{bytes(0x22, 0x68, 0xE8).withAlpha(0.45), 14, 6}));
}

TEST(NemiGradient, ResolvesStopsPerScheme)
{
    const auto sunset = gradientColors(NemiGradient::sunset, ColorScheme::dark);
    ASSERT_EQ(sunset.size(), 3u);
    EXPECT_DOUBLE_EQ(sunset[0].offset, 0);
    EXPECT_DOUBLE_EQ(sunset[1].offset, 0.4);
    EXPECT_DOUBLE_EQ(sunset[2].offset, 1);
    EXPECT_EQ(sunset[1].color, bytes(0xFF, 0x5C, 0x9A));
    EXPECT_EQ(gradientColors(NemiGradient::sunset, ColorScheme::light)[1].color, bytes(0xFF, 0x3D, 0x86));
    for (const NemiGradient gradient : allCases<NemiGradient>) {
        for (const NemiColorStop& stop : gradientColors(gradient, ColorScheme::light)) {
            EXPECT_NE(stop.color, magenta);
        }
    }

    EXPECT_EQ(blobColors(ColorScheme::dark).front(), bytes(0x3B, 0x86, 0xE6));
    EXPECT_EQ(blobColors(ColorScheme::dark).back(), bytes(0x3F, 0xB5, 0xD9));
    EXPECT_EQ(blobColors(ColorScheme::light).front(), bytes(0x6A, 0xB6, 0xFB));
}

TEST(NemiTextStyle, SetsSizeWeightAndLineSpacing)
{
    struct Case {
        NemiTextStyle style;
        std::optional<NemiFontWeight> weight;
        NemiTypeSetting expected;
    };
    using W = NemiFontWeight;
    const Case cases[] = {
        {NemiTextStyle::body, std::nullopt, {15, W::medium, 0, 3.0, false, false}},
        {NemiTextStyle::callout, W::bold, {14, W::bold, 0, 2.1, false, false}},
        {NemiTextStyle::mono, std::nullopt, {12, W::regular, 0, 2.4, true, false}},
        {NemiTextStyle::overline, std::nullopt, {12, W::heavy, 1.4, 0, false, true}},
        // Line factors under 1.2 never take space away.
        {NemiTextStyle::display, std::nullopt, {40, W::heavy, -0.5, 0, false, false}},
        {NemiTextStyle::largeTitle, std::nullopt, {30, W::heavy, -0.4, 0, false, false}},
        {NemiTextStyle::title, std::nullopt, {22, W::bold, -0.2, 0, false, false}},
    };
    for (const Case& c : cases) {
        const NemiTypeSetting setting = typeSetting(c.style, c.weight, 1.0);
        EXPECT_DOUBLE_EQ(setting.size, c.expected.size) << rawValue(c.style).toStdString();
        EXPECT_EQ(setting.weight, c.expected.weight) << rawValue(c.style).toStdString();
        EXPECT_DOUBLE_EQ(setting.tracking, c.expected.tracking) << rawValue(c.style).toStdString();
        EXPECT_NEAR(setting.lineSpacing, c.expected.lineSpacing, 1e-9) << rawValue(c.style).toStdString();
        EXPECT_EQ(setting.monospaced, c.expected.monospaced);
        EXPECT_EQ(setting.upperCase, c.expected.upperCase);
    }
    EXPECT_DOUBLE_EQ(textStyleSpec(NemiTextStyle::micro, NemiPlatform::alternate).size, 11);
}

TEST(NemiTextStyle, GrowsSizeAndSpacingButNotTrackingWithTheTextScale)
{
    const NemiTypeSetting caption = typeSetting(NemiTextStyle::caption, std::nullopt, 1.5);
    EXPECT_DOUBLE_EQ(caption.size, 18);
    EXPECT_NEAR(caption.lineSpacing, 0.1 * 18, 1e-9);
    EXPECT_DOUBLE_EQ(caption.tracking, 0.1);
    // A scale that makes no sense reads as the normal size.
    EXPECT_DOUBLE_EQ(typeSetting(NemiTextStyle::body, std::nullopt, std::nan("")).size, 15);
    EXPECT_DOUBLE_EQ(typeSetting(NemiTextStyle::body, std::nullopt, 0).size, 15);
    EXPECT_FALSE(isAccessibilityTextScale(1.2));
    EXPECT_TRUE(isAccessibilityTextScale(1.25));
}

} // namespace
} // namespace nemi
