#include "ui/design/TransitionEffect.h"

#include "ui/design/ShownPart.h"

#include <QPainter>
#include <QWidget>

namespace nemi {

TransitionEffect::TransitionEffect(QWidget* target) : QGraphicsEffect(target), target_(target)
{
}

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
    // What the window can show of the widget, drawn as the widget draws it
    // (within an effect's drawing, the widget draws without the effect); a
    // widget drawn off screen is drawn whole.
    const QRect shown = target_->isVisible() ? shownPart(*target_) : target_->rect();
    if (shown.isEmpty() || opacity_ <= 0) {
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap pixmap(shown.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    target_->render(&pixmap, QPoint(), QRegion(shown), QWidget::DrawChildren);
    const QPointF centre = anchor_.value_or(boundingRect().center());
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->translate(centre.x(), centre.y() + offsetY_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(shown.topLeft(), pixmap);
    painter->restore();
}

} // namespace nemi
