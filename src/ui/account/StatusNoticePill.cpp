#include "ui/account/StatusNoticePill.h"

#include "core/design/NemiElevation.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/account/AccountAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double paddingX = 16;
constexpr double paddingY = 8;
constexpr double itemGap = 12;
constexpr double iconSize = 17;
constexpr double minHeight = 44;
constexpr double cornerCap = 28;
constexpr NemiElevation elevation = NemiElevation::e1;

// Centred on a line, the button's frame grown by the room it keeps around it.
QRect placed(const NemiPillButton& button, double right, double centreY)
{
    const QSize frame = button.frameSizeHint();
    const QRect at(static_cast<int>(std::round(right - frame.width())),
        static_cast<int>(std::round(centreY - frame.height() / 2.0)), frame.width(), frame.height());
    return at.marginsAdded(button.overdrawMargins());
}

} // namespace

StatusNoticePill::StatusNoticePill(const DesignContext& design, Content content, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , content_(std::move(content))
    , text_(new NemiText(design, content_.text, NemiTextStyle::callout, NemiFontWeight::semibold,
          content_.tone == NemiTone::danger ? NemiPalette::danger : NemiPalette::ink, this))
{
    installAccountAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    if (content_.actionTitle && content_.action) {
        action_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::secondary, NemiPillSize::small}, this);
        action_->setText(*content_.actionTitle);
        connect(action_, &QAbstractButton::clicked, this, [this] { content_.action(); });
    }
    if (content_.dismiss) {
        dismiss_ = new NemiIconButton(
            design, QStringLiteral("xmark"), QStringLiteral("Dismiss"), NemiPillRole::secondary, NemiPillSize::small, this);
        connect(dismiss_, &QAbstractButton::clicked, this, [this] { content_.dismiss(); });
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resize(sizeHint());
}

void StatusNoticePill::setText(const QString& text)
{
    content_.text = text;
    text_->setText(text);
    updateGeometry();
    layOut();
}

QString StatusNoticePill::symbol() const
{
    return symbolOf(content_.tone);
}

void StatusNoticePill::announce()
{
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QMargins StatusNoticePill::room() const
{
    return surfaceOverdraw(elevationSpec(elevation, ColorScheme::light)).toMargins();
}

QRectF StatusNoticePill::pillRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(room()));
}

double StatusNoticePill::fixedWidth() const
{
    double width = 2 * paddingX + iconSize + itemGap;
    for (const NemiPillButton* button : {static_cast<const NemiPillButton*>(action_), static_cast<const NemiPillButton*>(dismiss_)}) {
        if (button) {
            width += itemGap + button->frameSizeHint().width();
        }
    }
    return width;
}

double StatusNoticePill::pillHeightFor(double textWidth) const
{
    double content = std::max(iconSize, static_cast<double>(text_->heightForWidth(static_cast<int>(textWidth))));
    for (const NemiPillButton* button : {static_cast<const NemiPillButton*>(action_), static_cast<const NemiPillButton*>(dismiss_)}) {
        if (button) {
            content = std::max(content, static_cast<double>(button->frameSizeHint().height()));
        }
    }
    return std::max(minHeight, std::ceil(content + 2 * paddingY));
}

QSize StatusNoticePill::sizeHint() const
{
    const QMargins margins = room();
    const double textWidth = text_->sizeHint().width();
    return {static_cast<int>(std::ceil(fixedWidth() + textWidth)) + margins.left() + margins.right(),
        static_cast<int>(pillHeightFor(textWidth)) + margins.top() + margins.bottom()};
}

QSize StatusNoticePill::minimumSizeHint() const
{
    const QMargins margins = room();
    const int width = static_cast<int>(std::ceil(fixedWidth())) + 40 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

int StatusNoticePill::heightForWidth(int width) const
{
    const QMargins margins = room();
    const double textWidth = std::max(1.0, width - margins.left() - margins.right() - fixedWidth());
    return static_cast<int>(pillHeightFor(textWidth)) + margins.top() + margins.bottom();
}

void StatusNoticePill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void StatusNoticePill::layOut()
{
    const QRectF pill = pillRect();
    const double centreY = pill.center().y();
    double right = pill.right() - paddingX;
    for (NemiPillButton* button : {static_cast<NemiPillButton*>(dismiss_), static_cast<NemiPillButton*>(action_)}) {
        if (button) {
            button->setGeometry(placed(*button, right, centreY));
            right -= button->frameSizeHint().width() + itemGap;
        }
    }
    const double left = pill.left() + paddingX + iconSize + itemGap;
    const int width = static_cast<int>(std::max(1.0, std::floor(right - left)));
    const int height = text_->heightForWidth(width);
    text_->setGeometry(static_cast<int>(std::round(left)), static_cast<int>(std::round(centreY - height / 2.0)), width,
        height);
}

void StatusNoticePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = pillRect();
    paintSurface(painter, pill, NemiPillShape{cornerCap, 0},
        paletteSurface(NemiPalette::bgElevated, scheme, design_.accessibility().increasesContrast(), elevation), scheme,
        design_.surfaces());
    const QRectF icon(pill.left() + paddingX, pill.center().y() - iconSize / 2, iconSize, iconSize);
    SymbolCatalog::paint(painter, symbol(), icon, toQColor(paletteColorOf(content_.tone), scheme));
}

} // namespace nemi
