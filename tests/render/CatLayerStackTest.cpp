#include "render/CatLayerStack.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QImage filled(QColor colour, int w = 4, int h = 4)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage painted(const CatLayerStack& stack, QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    stack.paint(painter, size.height());
    painter.end();
    return canvas;
}

TEST(CatLayerStackTest, SizesSpritesFromTheShadowAndBuildsNoneWhenAskedForNone)
{
    CatLayerStack empty(0);
    EXPECT_TRUE(empty.sprites.empty());
    EXPECT_TRUE(empty.dust.sublayers.empty());

    CatLayerStack stack(8);
    stack.layout(QSizeF(120, 100), QSizeF(72, 14));
    ASSERT_EQ(stack.sprites.size(), 8U);
    for (const auto& sprite : stack.sprites) {
        EXPECT_DOUBLE_EQ(sprite->bounds.width(), 15.84);
        EXPECT_DOUBLE_EQ(sprite->bounds.height(), 15.84);
        EXPECT_TRUE(sprite->hidden);
    }
    EXPECT_EQ(stack.shadow.bounds, QRectF(0, 0, 72, 14));
    EXPECT_EQ(stack.content.frame(), QRectF(0, 0, 120, 100));
    EXPECT_EQ(stack.dust.frame(), QRectF(0, 0, 120, 100));
}

TEST(CatLayerStackTest, LayoutLeavesAFrameThatShowsAPictureWhereTheDrawingPutIt)
{
    CatLayerStack stack(0);
    stack.front.contents = filled(Qt::red);
    stack.front.setFrame(QRectF(10, 10, 20, 20));
    stack.layout(QSizeF(100, 100), QSizeF(64, 12));
    EXPECT_EQ(stack.front.frame(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(stack.fade.frame(), QRectF(0, 0, 100, 100));
}

TEST(CatLayerStackTest, MirrorCopiesAsManySpritesAsBothHave)
{
    CatLayerStack source(8);
    CatLayerStack twin(5);
    for (const auto& sprite : source.sprites) {
        sprite->hidden = false;
        sprite->opacity = 0.25;
        sprite->position = QPointF(7, 3);
    }
    twin.mirror(source);
    for (const auto& sprite : twin.sprites) {
        EXPECT_FALSE(sprite->hidden);
        EXPECT_EQ(sprite->opacity, 0.25);
        EXPECT_EQ(sprite->position, QPointF(7, 3));
    }

    CatLayerStack bigger(8);
    CatLayerStack small(5);
    bigger.mirror(small);
    for (std::size_t i = 5; i < 8; ++i) {
        EXPECT_TRUE(bigger.sprites[i]->hidden) << i;
    }
}

TEST(CatLayerStackTest, MirrorCopiesGeometryAndPicturesAndClearsWhatTheSourceLacks)
{
    CatLayerStack source(0);
    CatLayerStack twin(0);
    const QImage frame = filled(Qt::blue);
    source.front.contents = frame;
    source.front.setFrame(QRectF(1, 2, 30, 40));
    source.body.transform = QTransform::fromScale(-1, 1);
    source.shadow.opacity = 0.2;
    twin.fade.contents = filled(Qt::green);

    twin.mirror(source);
    EXPECT_EQ(twin.front.contents.cacheKey(), frame.cacheKey());
    EXPECT_EQ(twin.front.frame(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(twin.body.transform, QTransform::fromScale(-1, 1));
    EXPECT_EQ(twin.shadow.opacity, 0.2);
    EXPECT_FALSE(twin.fade.hasContents());

    const qint64 key = twin.front.contents.cacheKey();
    twin.mirror(source);
    EXPECT_EQ(twin.front.contents.cacheKey(), key);
}

TEST(CatLayerStackTest, PaintsTheBodyOverTheShadowAndTheFadingFrameOverTheShownOne)
{
    CatLayerStack stack(0);
    const QSize size(40, 40);
    stack.layout(QSizeF(size), QSizeF(40, 40));
    stack.shadow.position = QPointF(20, 20);
    stack.shadow.opacity = 1;
    stack.body.anchorPoint = QPointF(0, 0);
    stack.body.position = QPointF(0, 0);
    stack.front.contents = filled(Qt::red);
    stack.front.setFrame(QRectF(10, 10, 20, 20));

    QImage picture = painted(stack, size);
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(Qt::red));
    // Outside the frame the shadow shows, dark and translucent.
    const QColor shadow = picture.pixelColor(20, 8);
    EXPECT_GT(shadow.alpha(), 0);
    EXPECT_EQ(shadow.red(), 0);

    stack.fade.contents = filled(Qt::blue);
    stack.fade.setFrame(QRectF(10, 10, 20, 20));
    picture = painted(stack, size);
    EXPECT_EQ(picture.pixelColor(20, 20), QColor(Qt::blue));
}

TEST(CatLayerStackTest, ThePaintedBoundsHoldEveryPaintedPixel)
{
    CatLayerStack stack(0);
    const QSize size(60, 50);
    stack.layout(QSizeF(size), QSizeF(30, 8));
    stack.shadow.position = QPointF(30, 4);
    stack.body.anchorPoint = QPointF(0, 0);
    stack.body.position = QPointF(0, 0);
    stack.front.contents = filled(Qt::red, 6, 8);
    stack.front.setFrame(QRectF(5.5, 12.25, 12, 16));
    stack.front.transform = QTransform::fromScale(-1, 1);
    stack.fade.contents = filled(Qt::blue, 6, 8);
    stack.fade.setFrame(QRectF(40, 30, 10, 10));

    const auto outside = [&](const QRect& bounds) {
        const QImage picture = painted(stack, size);
        int count = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                count += picture.pixelColor(x, y).alpha() > 0 && !bounds.contains(x, y) ? 1 : 0;
            }
        }
        return count;
    };
    const QRectF all = stack.paintedBounds(size.height());
    EXPECT_EQ(outside(all.toAlignedRect()), 0);
    EXPECT_EQ(all, QRectF(5.5, 10, 44.5, 40)) << "the front's left, the fade's top and right, the shadow's bottom";

    stack.fade.opacity = 0;
    stack.shadow.hidden = true;
    const QRectF front = stack.paintedBounds(size.height());
    EXPECT_EQ(outside(front.toAlignedRect()), 0);
    EXPECT_EQ(front, QRectF(5.5, 21.75, 12, 16)) << "turned about its middle, the front keeps its frame";

    stack.front.hidden = true;
    EXPECT_TRUE(stack.paintedBounds(size.height()).isEmpty());
}

TEST(CatLayerStackTest, PaintsPicturesUprightWithTheViewsYGrowingUpward)
{
    CatLayerStack stack(0);
    stack.layout(QSizeF(20, 20), QSizeF(0, 0));
    stack.body.anchorPoint = QPointF(0, 0);
    QImage frame = filled(Qt::red, 2, 2);
    frame.setPixelColor(0, 0, Qt::green);
    frame.setPixelColor(1, 0, Qt::green);
    stack.front.contents = frame;
    // The lower half of the view, in y-up coordinates.
    stack.front.setFrame(QRectF(0, 0, 20, 10));

    const QImage picture = painted(stack, QSize(20, 20));
    EXPECT_EQ(picture.pixelColor(10, 5).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(10, 11), QColor(Qt::green));
    EXPECT_EQ(picture.pixelColor(10, 18), QColor(Qt::red));
}

} // namespace
} // namespace nemi
