#include "ui/approval/KeyHint.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace nemi {

namespace {

constexpr double horizontalPadding = 6;
constexpr double verticalPadding = 1;
constexpr double outlineOpacity = 0.55;

QFont capFont(const DesignContext& design)
{
    return nemiFont(NemiTextStyle::caption, NemiFontWeight::bold, design.accessibility().textScale());
}

} // namespace

KeyHint::KeyHint(const DesignContext& design, const QString& text, NemiPalette color, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , text_(text)
    , color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    design.repaintOnSchemeChange(*this);
}

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF metrics(capFont(design_));
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalPadding)),
        static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding)));
}

void KeyHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = toQColor(color_, design_.scheme());
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(toQColor(color_, design_.scheme(), outlineOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(cap, cap.height() / 2, cap.height() / 2);
    painter.setFont(capFont(design_));
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace nemi
