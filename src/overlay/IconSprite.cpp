#include "overlay/IconSprite.h"

#include "cats/decoding/DecodedClip.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

// Pixels at or above this alpha count as the picture's own, as in a clip's shape.
constexpr int opaqueFrom = 128;

// Every pixel fully opaque or fully transparent: half-covered edge pixels
// take their own colour at full strength.
void harden(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha < opaqueFrom) {
                row[x] = 0;
            } else if (alpha < 255) {
                const auto full = [alpha](int channel) { return std::min(255, channel * 255 / alpha); };
                row[x] = qRgba(full(qRed(row[x])), full(qGreen(row[x])), full(qBlue(row[x])), 255);
            }
        }
    }
}

} // namespace

SpritePicture SpritePicture::of(const IconSprite& sprite, QPointF center, double pixelRatio, bool blended)
{
    const double opacity = std::clamp(sprite.opacity, 0.0, 1.0);
    if (sprite.picture.isNull() || !(sprite.frame.w > 0) || !(sprite.frame.h > 0) || !(sprite.scale > 0)
        || (blended ? opacity <= 0 : opacity < 0.5)) {
        return {};
    }
    QTransform turn;
    turn.translate(center.x(), center.y());
    // Desktop rotations turn counter-clockwise with y up; the view's y runs down.
    turn.rotateRadians(-sprite.rotation);
    turn.scale(sprite.scale, sprite.scale);
    const QRectF box(-sprite.frame.w / 2, -sprite.frame.h / 2, sprite.frame.w, sprite.frame.h);
    // A pixel more on each side for the smoothing at the edges.
    const QRect bounds = turn.mapRect(box).toAlignedRect().adjusted(-1, -1, 1, 1);

    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    QImage image(QSize(static_cast<int>(std::ceil(bounds.width() * ratio)),
                       static_cast<int>(std::ceil(bounds.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(turn * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        if (blended) {
            painter.setOpacity(opacity);
        }
        QRectF target(QPointF(), QSizeF(sprite.picture.size()).scaled(box.size(), Qt::KeepAspectRatio));
        target.moveCenter(box.center());
        painter.drawImage(target, sprite.picture);
    }
    if (blended) {
        return {std::move(image), bounds, QRegion(bounds)};
    }
    harden(image);
    QRegion shape = DecodedClip::shapeOf(image);
    if (ratio != 1) {
        shape = QTransform::fromScale(1 / ratio, 1 / ratio).map(shape);
    }
    return {std::move(image), bounds, shape.translated(bounds.topLeft())};
}

} // namespace nemi
