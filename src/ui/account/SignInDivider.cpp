#include "ui/account/SignInDivider.h"

#include "platform/AccessibilitySettings.h"
#include "ui/account/AccountAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace nemi {

namespace {

constexpr double spacing = 12;
constexpr double lineHeight = 1;

} // namespace

SignInDivider::SignInDivider(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
{
    installAccountAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont SignInDivider::wordsFont() const
{
    return nemiFont(NemiTextStyle::caption, std::nullopt, design_.accessibility().textScale());
}

QSize SignInDivider::sizeHint() const
{
    const QFontMetricsF metrics(wordsFont());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(words()) + 2 * spacing + 48)),
        static_cast<int>(std::ceil(metrics.height()))};
}

void SignInDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QFont face = wordsFont();
    const QFontMetricsF metrics(face);
    const double textWidth = std::ceil(metrics.horizontalAdvance(words()));
    const QRectF all(rect());
    const double textLeft = all.center().x() - textWidth / 2;
    const double lineY = all.center().y() - lineHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(NemiPalette::hairline, scheme));
    for (const QRectF line : {QRectF(all.left(), lineY, textLeft - spacing - all.left(), lineHeight),
             QRectF(textLeft + textWidth + spacing, lineY, all.right() - (textLeft + textWidth + spacing), lineHeight)}) {
        if (line.width() > 0) {
            painter.drawRoundedRect(line, lineHeight / 2, lineHeight / 2);
        }
    }
    painter.setFont(face);
    painter.setPen(toQColor(NemiPalette::inkSecondary, scheme));
    painter.drawText(QRectF(textLeft, all.top(), textWidth, all.height()), Qt::AlignCenter, words());
}

} // namespace nemi
