#include "ui/home/SkeletonRows.h"

#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QPainterPath>

namespace nemi {

SkeletonRows::SkeletonRows(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
{
    setAccessibleName(QStringLiteral("Loading chats"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    design_.repaintOnSchemeChange(*this);
}

std::array<QRectF, SkeletonRows::barCount> SkeletonRows::bars(double width)
{
    std::array<QRectF, barCount> out;
    const double full = std::max(0.0, width - 2 * inset);
    for (int i = 0; i < barCount; ++i) {
        const double w = i % 2 == 1 ? std::max(0.0, full - shortBy) : full;
        out[static_cast<std::size_t>(i)] = QRectF(inset, inset + i * (barHeight + spacing), w, barHeight);
    }
    return out;
}

QSize SkeletonRows::sizeHint() const
{
    return {200, qCeil(inset + barCount * barHeight + (barCount - 1) * spacing)};
}

void SkeletonRows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = toQColor(NemiPalette::bgSunken, design_.scheme());
    for (const QRectF& bar : bars(width())) {
        QPainterPath capsule;
        capsule.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        painter.fillPath(capsule, fill);
    }
}

} // namespace nemi
