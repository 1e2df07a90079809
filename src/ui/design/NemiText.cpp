#include "ui/design/NemiText.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/StyledText.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

NemiText::NemiText(const DesignContext& design, const QString& text, NemiTextStyle style,
    std::optional<NemiFontWeight> weight, NemiPalette color, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , text_(text)
    , style_(style)
    , weight_(weight)
    , color_(color)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NemiText::setText(const QString& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    updateGeometry();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void NemiText::setOneLine(Qt::TextElideMode elide)
{
    oneLine_ = elide;
    // Its whole line where there is room, beside a stretch too; cut only
    // where there is not. A line it may not cut keeps its width.
    setSizePolicy(elide == Qt::ElideNone ? QSizePolicy::Minimum : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

void NemiText::setLineLimit(int lines)
{
    lineLimit_ = lines;
    updateGeometry();
    update();
}

void NemiText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

StyledText NemiText::styled() const
{
    return StyledText(text_, typeSetting(style_, weight_, design_.accessibility().textScale()));
}

StyledText NemiText::shown(double width) const
{
    return lineLimit_ && !oneLine_ ? styled().limited(width, *lineLimit_) : styled();
}

QRectF NemiText::textRect() const
{
    const StyledText text = shown(width());
    const QSizeF size = oneLine_ ? text.naturalSize() : text.wrappedSize(width());
    const double shownWidth = std::min<double>(size.width(), width());
    double x = 0;
    if (alignment_ & Qt::AlignHCenter) {
        x = (width() - shownWidth) / 2;
    } else if (alignment_ & Qt::AlignRight) {
        x = width() - shownWidth;
    }
    return {x, (height() - size.height()) / 2, shownWidth, size.height()};
}

QSize NemiText::sizeHint() const
{
    return styled().naturalSize().toSize();
}

int NemiText::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(shown(width).wrappedSize(width).height()));
}

void NemiText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    shown(width()).draw(painter, QRectF(rect()), toQColor(color_, design_.scheme()), alignment_, !oneLine_,
        oneLine_.value_or(Qt::ElideRight));
}

} // namespace nemi
