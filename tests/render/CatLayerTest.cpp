#include "render/CatLayer.h"

#include "support/render/TestApplication.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace nemi {
namespace {

TEST(CatLayerTest, APictureDrawnAtItsOwnSizeLandsOnWholePixels)
{
    const QSize size(40, 30);
    const struct {
        const char* name;
        QTransform device;
        std::optional<QTransform> exact;
    } cases[] = {
        {"moved by fractions", QTransform::fromTranslate(5.3, 2.7), QTransform::fromTranslate(5, 3)},
        {"turned over", QTransform(-1, 0, 0, 1, 45.6, 2.2), QTransform(-1, 0, 0, 1, 46, 2)},
        // A decode rounds the picture's size: 40.4 points drawn from 40 pixels.
        {"a rounded size", QTransform(40.4 / 40, 0, 0, 1, 5.1, 0), QTransform::fromTranslate(5, 0)},
        {"twice as large", QTransform::fromScale(2, 2), std::nullopt},
        {"squeezed by a pixel", QTransform(39.0 / 40, 0, 0, 1, 0, 0), std::nullopt},
        {"upside down", QTransform(1, 0, 0, -1, 0, 30), std::nullopt},
        {"rotated", QTransform().rotate(90), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatLayer::pixelExact(c.device, size), c.exact);
    }
}

// A child widget that paints one layer, y up, as the cat's view does.
class LayerView final : public QWidget {
public:
    LayerView(const CatLayer& layer, QWidget* parent)
        : QWidget(parent)
        , layer_(layer)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.translate(0, height());
        painter.scale(1, -1);
        layer_.paint(painter);
    }

private:
    const CatLayer& layer_;
};

TEST(CatLayerTest, PicturesAreCopiedPixelForPixelWhereverTheirWidgetSits)
{
    test::testApplication();
    QImage picture(3, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));

    CatLayer layer;
    layer.contents = picture;
    layer.anchorPoint = {0, 0};
    layer.bounds = QRectF(0, 0, 3, 1);
    // The picture's left edge at 5.3 points, its bottom 2.2 points above
    // the view's bottom: drawn from pixel 5 on the row above row 7.
    layer.position = {5.3, 2.2};

    QWidget window;
    window.resize(60, 30);
    window.setAttribute(Qt::WA_TranslucentBackground);
    LayerView view(layer, &window);
    view.setGeometry(20, 10, 20, 10);

    const auto row = [&] {
        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        std::vector<QRgb> pixels;
        for (int x = 24; x <= 29; ++x) {
            pixels.push_back(shot.pixel(x, 10 + 7));
        }
        return pixels;
    };
    const QRgb none = window.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
    EXPECT_EQ(row(), (std::vector<QRgb>{none, qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), none, none}))
        << "unsmoothed, inside the widget at its place in the window";

    layer.transform = QTransform::fromScale(-1, 1);
    layer.position = {8.3, 2.2};
    EXPECT_EQ(row(), (std::vector<QRgb>{none, qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0), none, none}))
        << "turned over about its left edge";
}

} // namespace
} // namespace nemi
