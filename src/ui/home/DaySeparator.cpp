#include "ui/home/DaySeparator.h"

#include "core/design/NemiTextStyle.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/NemiMark.h"
#include "ui/design/NemiPawSpinner.h"
#include "ui/home/ChatsAccessibility.h"
#include "ui/home/MessageRow.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace nemi {

DaySeparator::DaySeparator(const DesignContext& design, const QString& label, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , label_(label)
{
    installChatsAccessibility();
    setAccessibleName(label);
    design.repaintOnSchemeChange(*this);
}

QFont DaySeparator::font() const
{
    return nemiFont(NemiTextStyle::overline, std::nullopt, design_.accessibility().textScale());
}

QSize DaySeparator::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(label_) + 2 * gap, metrics.height() + 2 * paddingY};
}

void DaySeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ColorScheme scheme = design_.scheme();
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(label_);
    const int middle = height() / 2;
    const int labelX = (width() - labelWidth) / 2;
    const QColor rule = toQColor(NemiPalette::hairline, scheme);
    painter.fillRect(QRect(0, middle, std::max(0, labelX - gap), 1), rule);
    painter.fillRect(QRect(labelX + labelWidth + gap, middle, std::max(0, width() - labelX - labelWidth - gap), 1), rule);
    painter.setFont(font());
    painter.setPen(toQColor(NemiPalette::inkSecondary, scheme));
    painter.drawText(QRect(labelX, paddingY, labelWidth, height() - 2 * paddingY), Qt::AlignCenter, label_);
}

TypingRow::TypingRow(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , mark_(new NemiMark(design, NemiExpression::thinking, std::nullopt, this))
    , pill_(new NemiTypingPill(design, QStringLiteral("Thinking…"), this))
{
}

QSize TypingRow::sizeHint() const
{
    const QSize pill = pill_->sizeHint();
    return {MessageRow::markSide + MessageRow::markGap + pill.width(), std::max(MessageRow::markSide, pill.height())};
}

void TypingRow::resizeEvent(QResizeEvent*)
{
    mark_->setGeometry(0, 0, MessageRow::markSide, MessageRow::markSide);
    pill_->setGeometry(QRect(QPoint(MessageRow::markSide + MessageRow::markGap, 0), pill_->sizeHint()));
}

} // namespace nemi
