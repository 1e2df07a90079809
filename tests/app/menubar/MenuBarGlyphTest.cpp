#include "app/menubar/MenuBarGlyph.h"

#include "support/overlay/X11Session.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

class MenuBarGlyphTest : public test::X11Test {};

// Light, dark, and see-through pixels of a picture.
struct Inks {
    int light = 0;
    int dark = 0;
    int clear = 0;
};

Inks inksOf(const QImage& image)
{
    Inks out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                ++out.clear;
            } else if (qAlpha(p) == 255) {
                out.light += qGray(p) > 200 ? 1 : 0;
                out.dark += qGray(p) < 90 ? 1 : 0;
            }
        }
    }
    return out;
}

TEST_F(MenuBarGlyphTest, AStillGlyphIsLightInADarkRimWithDarkFeaturesWhateverItIsDrawnFrom)
{
    struct Case {
        const char16_t* data;
        bool own;
    };
    // Data that does not parse, or draws nothing, gives the catalog's cat.
    for (const Case c : {Case{MenuBarGlyph::ownGlyph.utf16(), true}, Case{u"m 0 0 L 10 10", false}, Case{u"", false}}) {
        MenuBarGlyph glyph(c.data);
        EXPECT_EQ(glyph.drawsOwnGlyph(), c.own);
        const QImage image = glyph.image({}, 22);
        ASSERT_EQ(image.size(), QSize(22, 22));
        const Inks inks = inksOf(image);
        // Readable on a dark panel and on a light one.
        EXPECT_GT(inks.light, 40) << c.own;
        EXPECT_GT(inks.dark, 40) << c.own;
        EXPECT_GT(inks.clear, 22 * 4) << "a shape, not a square";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
    // The own glyph's eyes, on either side of the middle, are dark in a light face.
    const QImage own = MenuBarGlyph().image({}, 22);
    for (const QPoint eye : {QPoint(7, 12), QPoint(14, 12)}) {
        EXPECT_LT(qGray(own.pixel(eye)), 90) << eye.x();
        EXPECT_GT(qGray(own.pixel(eye + QPoint(eye.x() < 11 ? -3 : 3, 0))), 200) << eye.x();
    }
}

TEST_F(MenuBarGlyphTest, TheWiggleTiltsTheGlyphBothWaysAndEverySizeIsInTheIcon)
{
    MenuBarGlyph glyph;
    const QImage upright = glyph.image({.angle = 0}, 22);
    const QImage right = glyph.image({.angle = 8}, 22);
    const QImage left = glyph.image({.angle = -8}, 22);
    EXPECT_NE(right, upright);
    EXPECT_NE(left, upright);
    EXPECT_NE(left, right);
    // The head is symmetric: one tilt is the other mirrored, give or take a shade.
    const QImage mirrored = right.mirrored(true, false);
    int far = 0;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            far += std::abs(qAlpha(mirrored.pixel(x, y)) - qAlpha(left.pixel(x, y))) > 40 ? 1 : 0;
        }
    }
    EXPECT_LE(far, 4);

    const QIcon& icon = glyph.icon({.angle = 8, .dot = true});
    EXPECT_EQ(icon.availableSizes(),
        (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    EXPECT_EQ(icon.pixmap(22, 22).toImage(), glyph.image({.angle = 8, .dot = true}, 22));
    EXPECT_EQ(&glyph.icon({.angle = 8, .dot = true}), &icon) << "made once per look";
}

} // namespace
} // namespace nemi
