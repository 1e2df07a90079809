#include "ui/design/NemiMark.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/MotionAnimation.h"

#include <QPainter>

#include <algorithm>

namespace nemi {

NemiMark::NemiMark(const DesignContext& design, NemiExpression expression, std::optional<QString> accessibilityLabel,
    QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , expression_(expression)
    , label_(std::move(accessibilityLabel))
{
    installDesignAccessibility();
    setAttribute(Qt::WA_TranslucentBackground);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        fadingFrom_.reset();
        update();
    });
}

void NemiMark::setExpression(NemiExpression expression)
{
    if (expression == expression_) {
        return;
    }
    // A change during a fade starts from what was asked last.
    fade_.stop();
    fadingFrom_ = expression_;
    expression_ = expression;
    applyMotion(fade_, NemiMotion::fade, design_.accessibility().reducesMotion());
    fade_.start();
    update();
}

QRectF NemiMark::markRect() const
{
    const double side = std::min(width(), height());
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

double NemiMark::fadeProgress() const
{
    return fadingFrom_ ? fade_.currentValue().toDouble() : 1.0;
}

QSize NemiMark::sizeHint() const
{
    return {64, 64};
}

void NemiMark::paintEvent(QPaintEvent*)
{
    const QRectF box = markRect();
    if (box.isEmpty()) {
        return;
    }
    const double ratio = devicePixelRatioF();
    NemiMarkCache& marks = design_.marks();
    QPainter painter(this);
    const double progress = fadeProgress();
    if (progress >= 1) {
        painter.drawImage(box.topLeft(), marks.image(expression_, box.width(), ratio));
        return;
    }
    // Blends the two pictures, so what both faces share stays solid.
    QImage blend(marks.image(expression_, box.width(), ratio).size(), QImage::Format_ARGB32_Premultiplied);
    blend.fill(Qt::transparent);
    blend.setDevicePixelRatio(ratio);
    {
        QPainter mix(&blend);
        mix.setOpacity(1 - progress);
        mix.drawImage(QPointF(), marks.image(*fadingFrom_, box.width(), ratio));
        mix.setCompositionMode(QPainter::CompositionMode_Plus);
        mix.setOpacity(progress);
        mix.drawImage(QPointF(), marks.image(expression_, box.width(), ratio));
    }
    painter.drawImage(box.topLeft(), blend);
}

} // namespace nemi
