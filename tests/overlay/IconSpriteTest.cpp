#include "overlay/IconSprite.h"

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A 10 x 10 red square whose outer ring of pixels is mostly transparent, as
// an icon's smoothed edge is.
QImage softSquare()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(100, 0, 0, 100));
    for (int y = 1; y < 9; ++y) {
        for (int x = 1; x < 9; ++x) {
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
        }
    }
    return image;
}

// Whether every pixel is either fully opaque or fully transparent.
bool hard(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha != 0 && alpha != 255) {
                return false;
            }
        }
    }
    return true;
}

TEST(IconSpriteTest, ABlendedSpriteKeepsItsSoftEdgesAndFadeAnUnblendedOneOnlyItsOpaquePixels)
{
    const IconSprite still{softSquare(), Rect{15, 15, 10, 10}, 1, 0, 1};
    const QPointF center(20, 20);

    const SpritePicture blended = SpritePicture::of(still, center, 1, true);
    EXPECT_EQ(blended.bounds, QRect(14, 14, 12, 12)) << "a pixel of room for the smoothing";
    EXPECT_EQ(blended.shape, QRegion(blended.bounds));
    EXPECT_EQ(qAlpha(blended.image.pixel(1, 1)), 100) << "the soft edge as it is";

    const SpritePicture cut = SpritePicture::of(still, center, 1, false);
    EXPECT_EQ(cut.bounds, blended.bounds);
    EXPECT_TRUE(hard(cut.image));
    EXPECT_EQ(cut.shape, QRegion(16, 16, 8, 8)) << "the mostly transparent ring is cut away";
    EXPECT_EQ(cut.image.pixel(5, 5), qRgba(255, 0, 0, 255));

    IconSprite fading = still;
    fading.opacity = 0.4;
    EXPECT_NEAR(qAlpha(SpritePicture::of(fading, center, 1, true).image.pixel(5, 5)), 102, 2);
    EXPECT_TRUE(SpritePicture::of(fading, center, 1, false).image.isNull()) << "faded past half, gone";
    fading.opacity = 0.6;
    EXPECT_EQ(SpritePicture::of(fading, center, 1, false).image.pixel(5, 5), qRgba(255, 0, 0, 255));

    // Turned and grown, the edge pixels the smoothing leaves half covered
    // take the icon's colour at full strength or go.
    const IconSprite turned{softSquare(), Rect{15, 15, 10, 10}, 1.5, 0.3, 1};
    const SpritePicture turnedCut = SpritePicture::of(turned, center, 1, false);
    EXPECT_TRUE(hard(turnedCut.image));
    EXPECT_TRUE(QRegion(turnedCut.bounds).contains(turnedCut.shape.boundingRect()));
    EXPECT_GT(turnedCut.shape.boundingRect().width(), 12);
    for (const QRect& r : turnedCut.shape) {
        const QColor c = turnedCut.image.pixelColor(r.topLeft() - turnedCut.bounds.topLeft());
        EXPECT_EQ(c.green(), 0);
        EXPECT_GT(c.red(), 150);
    }

    // Twice the pixels on a dense screen, the shape still in view points.
    const SpritePicture dense = SpritePicture::of(still, center, 2, false);
    EXPECT_EQ(dense.image.size(), QSize(24, 24));
    EXPECT_TRUE(QRect(15, 15, 10, 10).contains(dense.shape.boundingRect()));
    EXPECT_TRUE(dense.shape.contains(QRect(17, 17, 6, 6)));
}

} // namespace
} // namespace nemi
