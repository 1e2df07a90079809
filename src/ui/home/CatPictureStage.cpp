#include "ui/home/CatPictureStage.h"

#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QPainterPath>

namespace nemi {

namespace {

constexpr double corner = 20;
constexpr double pictureInset = 12;

} // namespace

CatPictureStage::CatPictureStage(const DesignContext& design, std::optional<QImage> picture, const QString& name, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , picture_(std::move(picture))
{
    setAccessibleName(name);
    design.repaintOnSchemeChange(*this);
}

void CatPictureStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ColorScheme scheme = design_.scheme();
    const QRectF paper = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(toQColor(NemiPalette::bgSunken, scheme));
    painter.setPen(QPen(toQColor(NemiPalette::hairline, scheme), 1));
    painter.drawRoundedRect(paper, corner, corner);
    if (!picture_ || picture_->isNull()) {
        return;
    }
    const QRectF room = paper.adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
    QSizeF fitted = QSizeF(picture_->size()).scaled(room.size(), Qt::KeepAspectRatio);
    const QRectF target(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, *picture_);
}

} // namespace nemi
