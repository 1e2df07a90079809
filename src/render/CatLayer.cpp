#include "render/CatLayer.h"

#include <QPainter>
#include <QRadialGradient>

namespace nemi {

QRectF CatLayer::frame() const
{
    const QPointF origin(position.x() - anchorPoint.x() * bounds.width(),
                         position.y() - anchorPoint.y() * bounds.height());
    return {origin, bounds.size()};
}

void CatLayer::setFrame(const QRectF& frame)
{
    bounds = QRectF(QPointF(0, 0), frame.size());
    position = QPointF(frame.x() + anchorPoint.x() * frame.width(), frame.y() + anchorPoint.y() * frame.height());
}

QTransform CatLayer::toParent() const
{
    return QTransform::fromTranslate(-(bounds.x() + anchorPoint.x() * bounds.width()),
                                     -(bounds.y() + anchorPoint.y() * bounds.height()))
        * transform * QTransform::fromTranslate(position.x(), position.y());
}

QTransform CatLayer::fromPicture() const
{
    if (contents.isNull()) {
        return {};
    }
    // Pictures are stored top row first; the layer's y grows upward.
    return QTransform(bounds.width() / contents.width(), 0, 0, -bounds.height() / contents.height(), bounds.x(),
                      bounds.bottom());
}

bool CatLayer::sameContents(const CatLayer& other) const
{
    if (contents.isNull() || other.contents.isNull()) {
        return contents.isNull() == other.contents.isNull();
    }
    return contents.cacheKey() == other.contents.cacheKey();
}

void CatLayer::paint(QPainter& painter) const
{
    if (hidden || opacity <= 0) {
        return;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setTransform(toParent() * painter.transform());

    if (!radialGradient.isEmpty() && bounds.width() > 0 && bounds.height() > 0) {
        // The gradient reaches the edge of the bounds on both axes.
        painter.save();
        painter.translate(bounds.center());
        painter.scale(bounds.width(), bounds.height());
        QRadialGradient unit(QPointF(0, 0), 0.5);
        unit.setStops(radialGradient);
        painter.fillRect(QRectF(-0.5, -0.5, 1, 1), unit);
        painter.restore();
    }
    if (!contents.isNull()) {
        painter.save();
        painter.setTransform(fromPicture() * painter.transform());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), contents);
        painter.restore();
    }
    for (const CatLayer* sublayer : sublayers) {
        sublayer->paint(painter);
    }
    painter.restore();
}

} // namespace nemi
