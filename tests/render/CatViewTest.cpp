#include "render/CatView.h"

#include "overlay/OverlayView.h"
#include "render/CatLayerStack.h"

#include "support/platform/RecordingPictureWindows.h"
#include "support/render/TestApplication.h"

#include <QBitmap>
#include <QPainter>

#include <gtest/gtest.h>

namespace nemi {
namespace {

using test::RecordingPictureWindows;

QImage filledImage(QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The pixels of a picture that are not transparent, as their bounding box.
QRect paintedIn(const QImage& picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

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

// A cat of one 10 x 8 picture in a 40 x 30 view, drawn inside an overlay view
// that offers picture windows.
class CatViewTest : public ::testing::Test {
protected:
    CatViewTest()
    {
        host.setPictureWindows(&windows);
        host.resize(400, 300);
        host.show();
        stack.layout(QSizeF(40, 30), QSizeF(20, 4));
        stack.shadow.hidden = true;
        stack.body.anchorPoint = QPointF(0, 0);
        stack.body.position = QPointF(0, 0);
        stack.front.contents = filledImage(Qt::red, 10, 8);
        stack.front.shape = QRegion(0, 0, 10, 8);
        stack.front.setFrame(QRectF(5, 2, 10, 8));
    }

    RecordingPictureWindows::Record& window() { return *windows.opened.back(); }

    // Made before the widgets below.
    QApplication& app = test::testApplication();
    RecordingPictureWindows windows;
    OverlayView host{nullptr, Rect{0, 0, 400, 300}};
    CatLayerStack stack{0};
};

TEST_F(CatViewTest, DrawsIntoItsOwnWindowAndMovesItWithoutDrawingAgain)
{
    CatView cat(stack, &host);
    cat.show();
    ASSERT_EQ(windows.opened.size(), 1u);
    EXPECT_TRUE(cat.testAttribute(Qt::WA_DontShowOnScreen)) << "the toolkit paints nothing of the cat";

    cat.setPlacement(QPointF(100.3, 50.6), QSizeF(40, 30));
    // The widget sits on whole points, the window on the pixel nearest the cat.
    EXPECT_EQ(cat.geometry(), QRect(100, 50, 41, 31));
    EXPECT_EQ(window().geometry, QRect(100, 51, 41, 31));
    ASSERT_EQ(window().shown.size(), 1u);
    EXPECT_EQ(paintedIn(window().shown[0]), QRect(5, 20, 10, 8)) << "the picture 2 points above the view's bottom";
    EXPECT_EQ(window().shown[0].pixelColor(9, 23), QColor(Qt::red));
    EXPECT_EQ(cat.drawnShape(), QRegion(5, 21, 10, 8)) << "the shape lies where the window shows it";
    EXPECT_EQ(host.drawnRegion(), QRegion(105, 71, 10, 8));

    const struct {
        QPointF origin;
        QRect window;
    } moves[] = {
        {{120.3, 50.6}, {120, 51, 41, 31}},
        {{120.7, 50.6}, {121, 51, 41, 31}},
        {{121.2, 49.9}, {121, 50, 41, 31}},
    };
    for (const auto& move : moves) {
        cat.setPlacement(move.origin, QSizeF(40, 30));
        EXPECT_EQ(window().geometry, move.window);
        EXPECT_EQ(host.drawnRegion(), QRegion(move.window.x() + 5, move.window.y() + 20, 10, 8))
            << "the overlay window is cut where the window shows the cat";
    }
    EXPECT_EQ(window().shown.size(), 1u) << "a move draws nothing";
}

TEST_F(CatViewTest, ASpringSettlingByFractionsNoPixelShowsDrawsOnlyOnceTheyAddUp)
{
    stack.shadow.hidden = false;
    stack.shadow.radialGradient = {{0, QColor(0, 0, 0, 120)}, {1, Qt::transparent}};
    CatView cat(stack, &host);
    cat.show();
    cat.setPlacement(QPointF(100, 50), QSizeF(40, 30));
    ASSERT_EQ(window().shown.size(), 1u);

    // The shadow creeps as a settling spring does: each step a fraction of
    // the one before, none of them a visible change.
    double step = 0.003;
    for (int i = 0; i < 20; ++i, step *= 0.8) {
        stack.shadow.position += QPointF(step, 0);
        cat.refresh();
    }
    EXPECT_EQ(window().shown.size(), 1u) << "0.015 points of creep in small steps draws nothing";
    // Measured against what was drawn, not against the frame before.
    stack.shadow.position += QPointF(0.002, 0);
    cat.refresh();
    EXPECT_EQ(window().shown.size(), 2u) << "the creep is drawn once it adds up";
    stack.body.transform = QTransform().rotate(0.5);
    cat.refresh();
    EXPECT_EQ(window().shown.size(), 3u) << "a lean is drawn";
}

TEST_F(CatViewTest, ANewPictureShowsWhatChangedAndLeavesNothingBehind)
{
    CatView cat(stack, &host);
    cat.setPlacement(QPointF(0, 0), QSizeF(40, 30));
    // The next frames stand elsewhere in the view; the window draws into its
    // pictures in turn, so each still holds an older frame when drawn again.
    const QRectF frames[] = {{25, 15, 10, 8}, {2, 1, 10, 8}, {14, 6, 10, 8}};
    QRect before(5, 20, 10, 8);
    for (const QRectF& frame : frames) {
        stack.front.contents = filledImage(Qt::blue, 10, 8);
        stack.front.setFrame(frame);
        cat.refresh();
        const QRect now = QRect(static_cast<int>(frame.x()), 30 - static_cast<int>(frame.bottom()), 10, 8);
        EXPECT_EQ(paintedIn(window().shown.back()), now) << "no trace of an older frame";
        EXPECT_TRUE(window().changed.back().contains(now | before)) << "the change holds the old and the new place";
        before = now;
    }
    const std::size_t shown = window().shown.size();
    cat.refresh();
    EXPECT_EQ(window().shown.size(), shown) << "an unchanged cat is not drawn again";
}

TEST_F(CatViewTest, FollowsItsVisibilityItsFadeAndItsHost)
{
    CatView cat(stack, &host);
    cat.setPlacement(QPointF(0, 0), QSizeF(40, 30));
    cat.hide();
    EXPECT_FALSE(window().visible);
    cat.show();
    EXPECT_TRUE(window().visible);

    // A compositor blends the overlay window with the desktop.
    host.setBlended(true);
    cat.setAlpha(0.5);
    EXPECT_NEAR(window().shown.back().pixelColor(9, 23).alpha(), 128, 1) << "the fade is drawn into the picture";

    OverlayView other(nullptr, Rect{400, 0, 400, 300});
    other.setPictureWindows(&windows);
    cat.setParent(&other);
    ASSERT_EQ(windows.opened.size(), 2u);
    EXPECT_TRUE(windows.opened.front()->closed) << "the old host's window goes with the move";
    cat.setParent(nullptr);
    EXPECT_TRUE(windows.opened.back()->closed);
    EXPECT_FALSE(cat.testAttribute(Qt::WA_DontShowOnScreen)) << "without a window the toolkit paints again";
}

TEST_F(CatViewTest, TheShapeFollowsWhatIsPaintedAsTheBodyLeansAndThePictureChanges)
{
    stack.layout(QSizeF(140, 140), QSizeF(72, 14));
    stack.body.anchorPoint = QPointF(0.5, 0);
    stack.body.position = QPointF(70, 10);
    // One view drawn into a picture window, one painted by the toolkit.
    CatView windowed(stack, &host);
    CatView painted(stack);
    // What each view shows, in its own coordinates.
    const auto shown = [&](CatView& view) {
        if (!view.drawsOwnPicture()) {
            return opaque(view.grab().toImage());
        }
        return opaque(window().shown.back()).translated(window().geometry.topLeft() - view.geometry().topLeft());
    };
    const QImage sitting = cat(80, 100, 20);
    const QImage lying = cat(80, 100, 60);
    // Leans both ways and back, so kept shapes are met again, and the widest
    // swing. Edges may differ by a pixel or two: the shape is measured on
    // whole pixels, the painting blends the fractions.
    for (const double lean : {0.0, 0.03, -0.1, 0.03, 0.21}) {
        for (const QImage* picture : {&sitting, &lying, &sitting}) {
            for (const QPointF origin : {QPointF(10, 20), QPointF(10.4, 20.7)}) {
                stack.front.contents = *picture;
                stack.front.shape = opaque(*picture);
                stack.front.setFrame(QRectF(30, 20, 80, 100));
                stack.body.transform = QTransform().rotateRadians(lean);
                for (CatView* view : {&windowed, &painted}) {
                    view->setPlacement(origin, QSizeF(140, 140));
                    const QRegion drawn = shown(*view);
                    const QRegion shape = view->drawnShape();
                    const auto where = [&] {
                        return testing::Message() << "lean " << lean << (picture == &sitting ? " sitting" : " lying")
                                                  << " at " << origin.x() << ", " << origin.y()
                                                  << (view == &windowed ? " in a window" : " by the toolkit");
                    };
                    ASSERT_FALSE(drawn.isEmpty()) << where();
                    EXPECT_TRUE(drawn.subtracted(grown(shape)).isEmpty()) << where() << ": painted outside the shape";
                    EXPECT_TRUE(shape.subtracted(grown(drawn)).isEmpty()) << where() << ": shaped but not painted";
                }
            }
        }
    }
}

// Without a compositor a translucent pixel shows dark and a clear one
// black: a fading cat shows whole from half way and is cut away below, so
// a cat out of sight leaves no black silhouette, and shows whole again.
TEST_F(CatViewTest, WithoutACompositorAFadingCatShowsWholeOrNothing)
{
    CatView cat(stack, &host);
    cat.show();
    cat.setPlacement(QPointF(100, 50), QSizeF(40, 30));
    const QRegion whole(105, 70, 10, 8);
    ASSERT_EQ(host.drawnRegion(), whole);
    const struct {
        double alpha;
        bool shown;
    } fade[] = {{0.75, true}, {0.5, true}, {0.25, false}, {0, false}, {0.5, true}, {1, true}};
    for (const auto& step : fade) {
        cat.setAlpha(step.alpha);
        EXPECT_EQ(host.drawnRegion(), step.shown ? whole : QRegion()) << step.alpha;
        if (step.shown) {
            EXPECT_EQ(window().shown.back().pixelColor(9, 23), QColor(Qt::red)) << step.alpha << ": drawn whole";
        }
    }
}

} // namespace
} // namespace nemi
