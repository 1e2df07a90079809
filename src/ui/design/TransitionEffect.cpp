#include "ui/design/TransitionEffect.h"

#include <QPainter>

namespace nemi {

void TransitionEffect::setState(double opacity, double scale, double offsetY)
{
    opacity_ = opacity;
    scale_ = scale;
    offsetY_ = offsetY;
    update();
}

void TransitionEffect::setAnchor(std::optional<QPointF> anchor)
{
    anchor_ = anchor;
    update();
}

void TransitionEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull()) {
        return;
    }
    const QPointF centre = anchor_.value_or(boundingRect().center());
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->translate(centre.x(), centre.y() + offsetY_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace nemi
