#include "ui/design/IndicatorPainter.h"

#include "core/design/NemiIndicators.h"

#include <QPainter>

#include <algorithm>

namespace nemi {

void paintPaw(QPainter& painter, const QRectF& canvas, const QColor& color, std::optional<double> time)
{
    const double side = std::min(canvas.width(), canvas.height());
    const QPointF origin(canvas.center().x() - side / 2, canvas.center().y() - side / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto& parts = NemiIndicators::pawParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        QColor fill = color;
        if (i > 0) {
            fill.setAlphaF(color.alphaF() * static_cast<float>(NemiIndicators::toeOpacity(time, static_cast<int>(i - 1))));
        }
        painter.save();
        painter.translate(origin + QPointF(part.centre.x() * side, part.centre.y() * side));
        painter.rotate(part.rotation);
        const QSizeF size(part.size.width() * side, part.size.height() * side);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size));
        painter.restore();
    }
    painter.restore();
}

} // namespace nemi
