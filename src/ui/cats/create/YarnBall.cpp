#include "ui/cats/create/YarnBall.h"

#include "core/design/NemiBackdrop.h"
#include "platform/AccessibilitySettings.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace nemi {

YarnBall::YarnBall(const DesignContext& design, QWidget* parent, WallClock clock)
    : QWidget(parent)
    , design_(design)
    , clock_(std::move(clock))
    , ticker_(design, *this)
{
    installCatsAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
}

YarnBallMotion::Pose YarnBall::pose() const
{
    if (design_.accessibility().reducesMotion()) {
        return {};
    }
    return YarnBallMotion::at(NemiBackdrop::secondsSinceReference(clock_().toMSecsSinceEpoch()));
}

void YarnBall::drawBall(QPainter& painter, const QSizeF& canvas, ColorScheme scheme)
{
    const double d = std::min(canvas.width(), canvas.height());
    const QRectF ball = QRectF((canvas.width() - d) / 2, (canvas.height() - d) / 2, d, d)
                            .adjusted(0.06 * d, 0.06 * d, -0.06 * d, -0.06 * d);
    const QColor brand = toQColor(NemiPalette::brandFill, scheme);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addEllipse(ball);
    painter.fillPath(outline, toQColor(NemiPalette::tangerine, scheme));

    painter.save();
    painter.setClipPath(outline);
    painter.setPen(QPen(toQColor(NemiPalette::brandFill, scheme, 0.7), 0.05 * d, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    for (const double f : std::array{0.18, 0.40, 0.62, 0.84}) {
        const double y = ball.top() + ball.height() * f;
        QPainterPath strand(QPointF(ball.left() - 4, y + 0.18 * ball.height()));
        strand.quadTo(QPointF(ball.center().x(), y + 0.3 * ball.height()), QPointF(ball.right() + 4, y - 0.12 * ball.height()));
        painter.drawPath(strand);
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brand, 0.04 * d));
    painter.drawPath(outline);
    QPen end(brand, 0.04 * d, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    end.setMiterLimit(10);
    painter.setPen(end);
    QPainterPath looseEnd(QPointF(ball.right() - 0.1 * d, ball.bottom() - 0.14 * d));
    looseEnd.quadTo(QPointF(ball.right() + 0.08 * d, ball.bottom() - 0.18 * d),
        QPointF(ball.right() + 0.12 * d, ball.bottom() + 0.02 * d));
    painter.drawPath(looseEnd);
    painter.restore();
}

QImage YarnBall::picture(const QSizeF& canvas, double pixelRatio, ColorScheme scheme)
{
    QImage image((canvas * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawBall(painter, canvas, scheme);
    return image;
}

void YarnBall::paintFrame(QPainter& painter, const QImage& picture, const QSizeF& canvas, YarnBallMotion::Pose pose)
{
    painter.save();
    if (pose.degrees != 0 || pose.offset != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre(canvas.width() / 2, canvas.height() / 2);
        painter.translate(centre + QPointF(0, pose.offset));
        painter.rotate(pose.degrees);
        painter.translate(-centre);
    }
    painter.drawImage(QPointF(), picture);
    painter.restore();
}

void YarnBall::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    const ColorScheme scheme = design_.scheme();
    const QSizeF canvas = size();
    if (picture_.isNull() || picture_.deviceIndependentSize() != canvas || picture_.devicePixelRatio() != ratio
        || pictureScheme_ != scheme) {
        picture_ = picture(canvas, ratio, scheme);
        pictureScheme_ = scheme;
        ++drawings_;
    }
    QPainter painter(this);
    paintFrame(painter, picture_, canvas, pose());
}

} // namespace nemi
