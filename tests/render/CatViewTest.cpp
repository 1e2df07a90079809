#include "render/CatView.h"

#include "render/CatLayerStack.h"
#include "support/render/TestApplication.h"

#include <QBitmap>
#include <QPainter>

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A picture with a shape of its own: a round body over a wide base.
QImage cat(int w, int h, int base)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 80, 40));
    painter.drawEllipse(QRect(w / 4, 0, w / 2, h - base));
    painter.drawRect(QRect(0, h - base, w, base));
    return image;
}

QRegion opaque(const QImage& image)
{
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

// The region and every pixel at most two away from it.
QRegion grown(const QRegion& region)
{
    QRegion result;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            result += region.translated(dx, dy);
        }
    }
    return result;
}

TEST(CatViewTest, TheShapeFollowsWhatIsPaintedAsTheBodyLeansAndThePictureChanges)
{
    test::testApplication();
    CatLayerStack stack(0);
    stack.layout(QSizeF(140, 140), QSizeF(72, 14));
    stack.body.anchorPoint = QPointF(0.5, 0);
    stack.body.position = QPointF(70, 10);
    CatView view(stack);
    const QImage sitting = cat(80, 100, 20);
    const QImage lying = cat(80, 100, 60);
    // Leans both ways and back, so kept shapes are met again, and the widest
    // swing. Edges may differ by a pixel or two: the shape is measured on
    // whole pixels, the painting blends the fractions.
    for (const double lean : {0.0, 0.03, -0.1, 0.03, 0.21}) {
        for (const QImage* picture : {&sitting, &lying, &sitting}) {
            for (const QPointF origin : {QPointF(10, 20), QPointF(10.4, 20.7)}) {
                stack.front.contents = *picture;
                stack.front.setFrame(QRectF(30, 20, 80, 100));
                stack.body.transform = QTransform().rotateRadians(lean);
                view.setPlacement(origin, QSizeF(140, 140));
                const QRegion painted = opaque(view.grab().toImage());
                const QRegion shape = view.drawnShape();
                const auto where = [&] {
                    return testing::Message() << "lean " << lean << (picture == &sitting ? " sitting" : " lying")
                                              << " at " << origin.x() << ", " << origin.y();
                };
                ASSERT_FALSE(painted.isEmpty()) << where();
                EXPECT_TRUE(painted.subtracted(grown(shape)).isEmpty()) << where() << ": painted outside the shape";
                EXPECT_TRUE(shape.subtracted(grown(painted)).isEmpty()) << where() << ": shaped but not painted";
            }
        }
    }
}

} // namespace
} // namespace nemi
