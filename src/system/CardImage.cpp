#include "system/CardImage.h"

#include <QPainter>

#include <algorithm>

namespace nemi::CardImage {

namespace {

constexpr double minimumRadius = 9.0;
constexpr double rimWidth = 5.0;
constexpr double ringWidth = 2.5;
constexpr double dotDiameter = 5.0;

const QColor& markRed()
{
    static const QColor red = QColor::fromRgbF(0.9F, 0.1F, 0.1F);
    return red;
}

} // namespace

double markRadius(int width, int height)
{
    return std::max(std::min(width, height) * 0.045, minimumRadius);
}

std::optional<QImage> marked(const QImage& image, QPointF point)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QImage drawn = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = markRadius(drawn.width(), drawn.height());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, rimWidth));
    painter.drawEllipse(point, radius, radius);
    painter.setPen(QPen(markRed(), ringWidth));
    painter.drawEllipse(point, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(markRed());
    painter.drawEllipse(point, dotDiameter / 2, dotDiameter / 2);
    painter.end();
    return drawn;
}

} // namespace nemi::CardImage
