#include "ui/design/NemiText.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/StyledText.h"

#include <QAccessible>
#include <QPainter>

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
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setSizePolicy(policy);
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
