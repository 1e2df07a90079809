#include "core/design/NemiMarkArt.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiMarkCache.h"
#include "ui/design/NemiMarkRenderer.h"

#include "support/design/DesignApplication.h"
#include "support/design/TestDesign.h"

#include <QAccessible>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t blue = 0x0000FF;

// A layer whose path is the art frame itself, so it covers the whole mark.
NemiMarkLayer frameLayer()
{
    NemiMarkLayer layer;
    const double x = NemiMarkArt::frameX;
    const double y = NemiMarkArt::frameY;
    const double s = NemiMarkArt::frameSide;
    layer.path = NemiSVGPath::parseOrEmpty(
        QStringLiteral("M %1 %2 L %3 %2 L %3 %4 L %1 %4 Z").arg(x).arg(y).arg(x + s).arg(y + s));
    return layer;
}

QImage draw(const std::vector<NemiMarkLayer>& layers, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    NemiMarkRenderer::draw(layers, painter, size);
    return image;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

// A radial paint from red at the centre to blue at its edge.
NemiMarkPaint redToBlue(double rx, double ry)
{
    const QPointF centre(NemiMarkArt::frameX + NemiMarkArt::frameSide / 2, NemiMarkArt::frameY + NemiMarkArt::frameSide / 2);
    return {NemiMarkPaint::Radial{centre, rx, ry, {{0, red, 1}, {1, blue, 1}}}};
}

class NemiMarkTest : public ::testing::Test {
protected:
    void SetUp() override { test::designApplication(); }

    test::TestDesign design;
};

TEST_F(NemiMarkTest, TheArtFrameIsCentredAndFillsTheShorterSide)
{
    NemiMarkLayer layer = frameLayer();
    layer.fill = NemiMarkPaint{NemiMarkPaint::Solid{red}};
    const QImage image = draw({layer}, QSize(200, 100));
    // The frame lands on x 50...150 and the whole height.
    EXPECT_EQ(image.pixelColor(51, 50), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(148, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(148, 98), QColor(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(48, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(152, 50)), 0);
}

TEST_F(NemiMarkTest, RadialFillsAreEllipsesWhereTheRadiiDifferAndStrokesAlwaysCircles)
{
    // 762.69 art units over 400 pixels: the frame is about 1.9 units a pixel.
    const QSize size(400, 400);
    const double unitsPerPixel = NemiMarkArt::frameSide / 400;
    const QPoint centre(200, 200);
    // 100 units below the centre: half-way out on a circle of radius 200,
    // a third of the way on an ellipse 300 units tall.
    const QPoint below(200, 200 + static_cast<int>(100 / unitsPerPixel));

    NemiMarkLayer circle = frameLayer();
    circle.fill = redToBlue(200, 200.005);
    NemiMarkLayer ellipse = frameLayer();
    ellipse.fill = redToBlue(200, 300);
    const QImage round = draw({circle}, size);
    const QImage tall = draw({ellipse}, size);
    // Both start red at the centre.
    EXPECT_NEAR(round.pixelColor(centre).red(), 255, 3);
    EXPECT_NEAR(tall.pixelColor(centre).red(), 255, 3);
    EXPECT_NEAR(round.pixelColor(below).red(), 128, 6);
    EXPECT_NEAR(tall.pixelColor(below).red(), 170, 6);

    // The same elliptical paint on a stroke is drawn as a circle of radius rx.
    NemiMarkLayer ring = frameLayer();
    ring.path = NemiSVGPath::parseOrEmpty(u"M 511 627 L 513 627");
    ring.stroke = redToBlue(200, 300);
    ring.strokeWidth = 120;
    const QImage stroked = draw({ring}, size);
    const QPoint strokeProbe(200, 200 + static_cast<int>(100 / unitsPerPixel) - 2);
    EXPECT_NEAR(stroked.pixelColor(strokeProbe).red(), 128, 8);
}

TEST_F(NemiMarkTest, OpacitiesMultiplyAndAZeroWidthOrAFailedPathDrawsNothing)
{
    NemiMarkLayer faint = frameLayer();
    faint.path = NemiSVGPath::parseOrEmpty(u"M 300 527 L 724 527");
    faint.stroke = NemiMarkPaint{NemiMarkPaint::Solid{red}};
    faint.strokeWidth = 100;
    faint.opacity = 0.5;
    faint.strokeOpacity = 0.5;
    EXPECT_NEAR(qAlpha(draw({faint}, QSize(100, 100)).pixel(50, 50)), 64, 1);

    NemiMarkLayer noWidth = faint;
    noWidth.strokeWidth = 0;
    EXPECT_EQ(opaquePixels(draw({noWidth}, QSize(100, 100))), 0);

    // A layer whose data did not parse draws nothing; the others still draw.
    NemiMarkLayer broken = frameLayer();
    broken.path = NemiSVGPath::parseOrEmpty(u"m 130 146 L 900 900");
    broken.fill = NemiMarkPaint{NemiMarkPaint::Solid{red}};
    NemiMarkLayer dot = frameLayer();
    dot.path = NemiSVGPath::parseOrEmpty(u"M 500 500 L 520 500 L 520 520 L 500 520 Z");
    dot.fill = NemiMarkPaint{NemiMarkPaint::Solid{blue}};
    const QImage image = draw({broken, dot}, QSize(100, 100));
    EXPECT_GT(opaquePixels(image), 0);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

TEST_F(NemiMarkTest, TheSixFacesAreDistinctPicturesOfTheSameHead)
{
    std::vector<QImage> faces;
    for (const NemiExpression e : allCases<NemiExpression>) {
        faces.push_back(NemiMarkRenderer::render(e, 128, 1));
        const QImage& face = faces.back();
        ASSERT_EQ(face.size(), QSize(128, 128));
        EXPECT_GT(opaquePixels(face), 128 * 128 / 2) << rawValue(e).toStdString();
        // The corners stay clear: the mark is a face, not a square.
        EXPECT_EQ(qAlpha(face.pixel(1, 126)), 0);
        EXPECT_EQ(qAlpha(face.pixel(126, 126)), 0);
    }
    for (std::size_t a = 0; a < faces.size(); ++a) {
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            EXPECT_NE(faces[a], faces[b]) << rawValue(allCases<NemiExpression>[a]).toStdString() << " and "
                                          << rawValue(allCases<NemiExpression>[b]).toStdString();
        }
    }
}

TEST_F(NemiMarkTest, EachFaceIsDrawnOncePerSideAndRatio)
{
    NemiMarkCache& marks = design.context.marks();
    const QImage& first = marks.image(NemiExpression::happy, 44, 1);
    EXPECT_EQ(first.size(), QSize(44, 44));
    marks.image(NemiExpression::happy, 44, 1);
    EXPECT_EQ(marks.renders(), 1);
    EXPECT_EQ(marks.image(NemiExpression::happy, 44, 2).size(), QSize(88, 88));
    marks.image(NemiExpression::sleepy, 44, 1);
    EXPECT_EQ(marks.renders(), 3);

    // A mark that repaints draws no new picture.
    NemiMark mark(design.context, NemiExpression::sleepy);
    mark.resize(44, 44);
    mark.grab();
    mark.grab();
    EXPECT_EQ(marks.renders(), 3);
}

TEST_F(NemiMarkTest, ANewExpressionFadesInFromTheOldFace)
{
    NemiMark mark(design.context, NemiExpression::happy);
    mark.resize(120, 80);
    EXPECT_EQ(mark.markRect(), QRectF(20, 0, 80, 80));
    const QImage happy = mark.grab().toImage();
    const QImage sleepy = NemiMarkRenderer::render(NemiExpression::sleepy, 80, 1);

    mark.setExpression(NemiExpression::sleepy);
    EXPECT_EQ(mark.expression(), NemiExpression::sleepy);
    EXPECT_LT(mark.fadeProgress(), 1.0);
    EXPECT_EQ(mark.grab().toImage(), happy) << "the fade starts from the old face";
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark.fadeProgress() >= 1.0; }, 3000));
    EXPECT_EQ(mark.grab().toImage().copy(20, 0, 80, 80).convertToFormat(QImage::Format_ARGB32_Premultiplied),
        sleepy.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // The same expression again changes nothing.
    mark.setExpression(NemiExpression::sleepy);
    EXPECT_EQ(mark.fadeProgress(), 1.0);
}

TEST_F(NemiMarkTest, AMarkWithoutALabelIsLeftOutOfItsGroup)
{
    QWidget block;
    auto* layout = new QVBoxLayout(&block);
    auto* decoration = new NemiMark(design.context, NemiExpression::happy);
    auto* named = new NemiMark(design.context, NemiExpression::happy, QStringLiteral("Nemi"));
    layout->addWidget(decoration);
    layout->addWidget(named);

    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(decoration);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->state().invisible);
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(named);
    EXPECT_EQ(image->role(), QAccessible::Graphic);
    EXPECT_EQ(image->text(QAccessible::Name), QStringLiteral("Nemi"));
    EXPECT_EQ(image->childCount(), 0);

    AccessibleGroup group(&block);
    EXPECT_EQ(group.role(), QAccessible::Grouping);
    ASSERT_EQ(group.childCount(), 1);
    EXPECT_EQ(group.child(0)->object(), named);
    EXPECT_EQ(group.indexOfChild(image), 0);
    EXPECT_EQ(group.indexOfChild(plain), -1);
}

} // namespace
} // namespace nemi
