#include "render/BodyPose.h"
#include "render/TurnedPictures.h"

#include <QLineF>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

namespace nemi {
namespace {

// A picture in soft gradients, so a turn smooths across many pixels.
QImage striped(int w, int h, int shade)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgb((x * 3 + shade) % 256, (y * 5) % 256, shade);
        }
    }
    return image;
}

QImage canvas()
{
    QImage image(160, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// How two pictures of one size differ: the largest difference of a colour
// where both are opaque, and how many pixels are covered differently.
struct Difference {
    int colour = 0;
    int edgePixels = 0;
};

Difference compare(const QImage& a, const QImage& b)
{
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAlpha(p) == 255 && qAlpha(q) == 255) {
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    difference.colour = std::max(difference.colour, std::abs(d));
                }
            } else if (std::abs(qAlpha(p) - qAlpha(q)) > 8) {
                ++difference.edgePixels;
            }
        }
    }
    return difference;
}

// A kept picture copied where it lies, against the picture drawn through the turn.
Difference againstDrawnThrough(const TurnedPictures::Placed& placed, const QImage& picture, const QTransform& turn)
{
    QImage copied = canvas();
    QPainter(&copied).drawImage(placed.corner, placed.picture);
    QImage drawn = canvas();
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(turn);
        painter.drawImage(QPointF(0, 0), picture);
    }
    return compare(copied, drawn);
}

TEST(TurnedPicturesTest, AHeldTurnIsTurnedOnceAndThenCopiedWhereTheTurnPutsIt)
{
    TurnedPictures kept;
    const QImage walking = striped(60, 40, 30);
    const QImage stepping = striped(60, 40, 90);
    const QTransform leaning = QTransform().rotateRadians(0.05) * QTransform::fromTranslate(50, 30);

    EXPECT_FALSE(kept.find(walking, leaning)) << "a turn not seen the frame before is drawn as it is";
    const auto placed = kept.find(walking, leaning);
    ASSERT_TRUE(placed) << "the same turn again";
    // The kept turn is taken to a fine grain, so an edge pixel may fall the other way.
    const Difference difference = againstDrawnThrough(*placed, walking, leaning);
    EXPECT_LE(difference.colour, 2) << "the kept picture looks as the picture drawn through the turn";
    EXPECT_LE(difference.edgePixels, 60 + 40);

    const qint64 turned = placed->picture.cacheKey();
    const struct {
        const char* what;
        const QImage* picture;
        QTransform device;
        bool found;
        QPoint corner;
    } frames[] = {
        {"the next picture of the loop at the same lean", &stepping, leaning, true, placed->corner},
        {"the first picture moved on", &walking, leaning * QTransform::fromTranslate(10.4, -3.3), true,
            placed->corner + QPoint(10, -3)},
        {"a lean that changed", &walking, QTransform().rotateRadians(0.08), false, {}},
        {"that lean held", &walking, QTransform().rotateRadians(0.08), true, {}},
    };
    for (const auto& frame : frames) {
        const auto found = kept.find(*frame.picture, frame.device);
        ASSERT_EQ(found.has_value(), frame.found) << frame.what;
        if (found && frame.corner != QPoint()) {
            EXPECT_EQ(found->corner, frame.corner) << frame.what << ": moved by whole pixels";
        }
        if (found && frame.picture == &walking && frame.device.m12() == leaning.m12()) {
            EXPECT_EQ(found->picture.cacheKey(), turned) << frame.what << ": turned once";
        }
    }
}

TEST(TurnedPicturesTest, ANewHeldTurnLetsThePicturesOfTheTurnsBeforeGo)
{
    TurnedPictures kept;
    const QImage walking = striped(60, 40, 30);
    const QImage stepping = striped(60, 40, 90);
    const QTransform right = QTransform().rotateRadians(0.02);
    const QTransform slowing = QTransform().rotateRadians(0.01);
    const auto held = [&](const QImage& picture, const QTransform& turn) {
        kept.find(picture, turn);
        return kept.find(picture, turn)->picture.cacheKey();
    };
    const qint64 walked = held(walking, right);
    ASSERT_TRUE(kept.find(stepping, right));
    EXPECT_EQ(kept.find(walking, right)->picture.cacheKey(), walked) << "the loop at one lean is kept";

    const qint64 slowed = held(walking, slowing);
    EXPECT_NE(held(walking, right), walked) << "the lean held before is turned again";
    EXPECT_NE(held(walking, slowing), slowed) << "only the turn held last stays";
}

TEST(TurnedPicturesTest, AWalksLeanOutlastsTheStepsOfStoppingAndSettingOffAgain)
{
    TurnedPictures kept;
    const QImage walking = striped(60, 40, 30);
    const QImage stepping = striped(60, 40, 90);
    const QTransform lean = QTransform().rotateRadians(0.02);
    ASSERT_FALSE(kept.find(walking, lean));
    const qint64 walked = kept.find(walking, lean)->picture.cacheKey();
    const qint64 stepped = kept.find(stepping, lean)->picture.cacheKey();
    for (std::uint64_t frame = 0; frame < TurnedPictures::walkedFrames; ++frame) {
        kept.find(frame % 2 == 0 ? walking : stepping, lean);
    }
    // Stopping and setting off: the lean eases out and in, each step held a few frames.
    for (const double step : {0.015, 0.01, 0.005, 0.01, 0.015}) {
        const QTransform easing = QTransform().rotateRadians(step);
        kept.find(walking, easing);
        kept.find(walking, easing);
        ASSERT_TRUE(kept.find(stepping, easing));
    }
    const auto again = kept.find(walking, lean);
    ASSERT_TRUE(again) << "the walk's lean is drawn from its kept pictures at once";
    EXPECT_EQ(again->picture.cacheKey(), walked);
    EXPECT_EQ(kept.find(stepping, lean)->picture.cacheKey(), stepped);
    const QTransform brief = QTransform().rotateRadians(0.005);
    EXPECT_FALSE(kept.find(walking, brief)) << "a step held briefly was let go once the next was held";
}

TEST(TurnedPicturesTest, APictureTurnedWhereOneWasLetGoShowsNothingOfThatOne)
{
    // A large opaque picture turned one way, then a smaller one the other
    // way: the second is made where the first was kept.
    TurnedPictures kept;
    QImage large(80, 60, QImage::Format_ARGB32_Premultiplied);
    large.fill(QColor(250, 20, 20));
    const QImage small = striped(50, 30, 60);
    const QTransform first = QTransform().rotateRadians(0.03);
    const QTransform second = QTransform().rotateRadians(-0.04) * QTransform::fromTranslate(40, 50);
    kept.find(large, first);
    ASSERT_TRUE(kept.find(large, first));
    kept.find(small, second);
    const auto placed = kept.find(small, second);
    ASSERT_TRUE(placed);

    const Difference difference = againstDrawnThrough(*placed, small, second);
    EXPECT_LE(difference.colour, 2);
    EXPECT_LE(difference.edgePixels, 50 + 30) << "no pixel of the picture let go is left around the new one";
}

TEST(TurnedPicturesTest, KeepsABoundedAmountTheLeastRecentlyUsedGoingFirst)
{
    // Each turned picture takes about a quarter of what is kept.
    TurnedPictures kept;
    const QTransform leaning = QTransform().rotateRadians(0.02);
    const auto side = static_cast<int>(std::sqrt(TurnedPictures::bytesKept / 4 / 4.6));
    std::vector<QImage> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(striped(side, side, i * 40));
    }
    const auto keyOf = [&](std::size_t i) { return kept.find(pictures[i], leaning)->picture.cacheKey(); };
    ASSERT_FALSE(kept.find(pictures[0], leaning));
    const qint64 first = keyOf(0);
    const qint64 second = keyOf(1);
    keyOf(2);
    keyOf(3);
    EXPECT_EQ(keyOf(0), first) << "four fit";
    keyOf(4);
    EXPECT_EQ(keyOf(0), first) << "used last, so kept";
    EXPECT_NE(keyOf(1), second) << "used longest ago, so made again";
}

// A cat-like outline that reads differently turned over, on its side or
// upside down: a round body with a hole, a tail to the right, a wide base.
QImage lopsided()
{
    QImage image(90, 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 80, 40));
    painter.drawEllipse(QRect(10, 5, 50, 45));
    painter.drawRect(QRect(55, 10, 30, 6));
    painter.drawRect(QRect(0, 55, 90, 15));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(QRect(25, 20, 12, 10));
    return image;
}

// The pixels with alpha above half.
QRegion opaqueOf(const QImage& image)
{
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 127) {
                region += QRect(x, y, 1, 1);
            }
        }
    }
    return region;
}

TEST(PictureTurnTest, ATurnedShapeHoldsThePixelsThePictureTurnedCoversAtTheirCentres)
{
    const QImage picture = lopsided();
    const QRegion shape = opaqueOf(picture);
    const struct {
        const char* what;
        QTransform device;
    } turns[] = {
        {"a walking lean", QTransform().rotateRadians(0.02)},
        {"turned over and leaning the other way", QTransform::fromScale(-1, 1) * QTransform().rotateRadians(-0.02)},
        {"top row first, as pictures are stored", QTransform::fromScale(1, -1) * QTransform().rotateRadians(0.03)},
        {"narrowed through a flip", QTransform::fromScale(0.3, 1) * QTransform().rotateRadians(0.05)},
        {"squashed", QTransform::fromScale(1.1, 0.85) * QTransform().rotateRadians(-0.04)},
        {"the widest swing", QTransform().rotateRadians(0.6)},
        {"on its side", QTransform().rotateRadians(1.5707963267948966)},
        {"upside down", QTransform().rotateRadians(3.141592653589793)},
    };
    for (const auto& turn : turns) {
        const PictureTurn grained = PictureTurn::of(turn.device);
        // The picture drawn through the turn, sampled at each pixel's centre, by Qt.
        const QRect area = grained.turn().mapRect(QRectF(picture.rect())).toAlignedRect().adjusted(-2, -2, 2, 2);
        QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setTransform(grained.turn() * QTransform::fromTranslate(-area.x(), -area.y()));
            painter.drawImage(QPointF(0, 0), picture);
        }
        const QRegion expected = opaqueOf(drawn).translated(area.topLeft());
        const QRegion turned = grained.map(shape);
        // Qt takes a centre that lies exactly on an edge one way or the other.
        const QRegion differing = turned.xored(expected);
        int pixels = 0;
        for (const QRect& rect : differing) {
            pixels += rect.width() * rect.height();
        }
        EXPECT_LE(pixels, 4) << turn.what << ": " << pixels << " pixels differ";
    }
    EXPECT_TRUE(PictureTurn::of(QTransform::fromScale(0, 1)).map(shape).isEmpty()) << "a turn that flattens shows nothing";
}

TEST(DrawThroughTest, DrawsTheSamePixelsAsQtInOneGoAndNothingOutsideTheClip)
{
    const QImage picture = striped(150, 140, 70);
    const struct {
        const char* what;
        QTransform transform;
        double pixelRatio;
    } draws[] = {
        {"a walking lean", QTransform().rotateRadians(0.02) * QTransform::fromTranslate(20.3, 10.6), 1},
        {"turned over, leaning, top row first", QTransform(-1, 0, 0, -1, 170.4, 150.2) * QTransform().rotateRadians(-0.03), 1},
        {"drawn larger", QTransform::fromScale(1.3, 1.2) * QTransform::fromTranslate(5.5, 3.25), 1},
        {"squashed through a flip", QTransform::fromScale(0.4, 0.9) * QTransform().rotateRadians(0.05), 1},
        {"on a screen of two pixels a point", QTransform().rotateRadians(0.04) * QTransform::fromTranslate(12.2, 7.7), 2},
    };
    for (const auto& draw : draws) {
        const auto canvasOf = [&draw] {
            QImage image(QSize(220, 200) * draw.pixelRatio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(draw.pixelRatio);
            image.fill(Qt::transparent);
            return image;
        };
        // As the cat's layers are painted: moved by the painter, within a clip.
        const auto painterOn = [](QImage& image, QPainter& painter) {
            painter.begin(&image);
            painter.setClipRect(QRect(0, 0, 200, 185));
            painter.translate(4, 3);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        };
        QImage whole = canvasOf();
        {
            QPainter painter;
            painterOn(whole, painter);
            painter.setTransform(draw.transform, true);
            painter.drawImage(QPointF(0, 0), picture);
        }
        QImage banded = canvasOf();
        {
            QPainter painter;
            painterOn(banded, painter);
            drawThrough(painter, picture, draw.transform * painter.transform());
            EXPECT_EQ(painter.clipBoundingRect(), QRectF(-4, -3, 200, 185)) << draw.what << ": the painter's clip stays";
        }
        EXPECT_EQ(banded, whole) << draw.what;
    }
}

TEST(BodyPoseTest, PosesCloserThanAQuarterPointAtTheBodysReachDrawAlike)
{
    constexpr double reach = 200;
    const QPointF edges[] = {{0, reach}, {reach, 0}, {-reach, 0}};
    std::set<std::pair<qint64, qint64>> drawnLeans;
    // A walking lean wavering in the springs, and a squash through a flip.
    for (int i = 0; i <= 40; ++i) {
        BodyPose pose;
        pose.lean = 0.0210 + 0.0002 * std::sin(i);
        pose.scaleX = -0.97 + 0.00002 * i;
        pose.scaleY = 1.03;
        const BodyPose drawn = pose.drawn(reach);
        for (const QPointF& edge : edges) {
            EXPECT_LE(QLineF(drawn.affine(QPointF()).map(edge), pose.affine(QPointF()).map(edge)).length(), 0.26)
                << "step " << i;
        }
        drawnLeans.insert({std::llround(drawn.lean * 1e9), std::llround(drawn.scaleX * 1e9)});
    }
    EXPECT_LE(drawnLeans.size(), 4u) << "a wavering lean draws a few poses, not one a frame";
    EXPECT_TRUE(BodyPose::rest().drawn(reach).isRest());
    BodyPose swung;
    swung.swing = 0.2;
    swung.pivotOffset = QPointF(3, 40);
    EXPECT_NEAR(swung.drawn(reach).swing, 0.2, 0.25 / reach);
    EXPECT_EQ(swung.drawn(reach).pivotOffset, swung.pivotOffset);
}

} // namespace
} // namespace nemi
