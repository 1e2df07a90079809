#include "ui/design/NemiToast.h"

#include "core/design/NemiGlass.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiPillButton.h"
#include "ui/design/NemiText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double paddingX = 18;
constexpr double paddingY = 12;
constexpr double toastSpacing = 12;
constexpr double iconSize = 17;
constexpr double minHeight = 44;
constexpr double toastCornerCap = 28;

int shadowRoom()
{
    const QMarginsF room = surfaceOverdraw(elevationSpec(NemiElevation::e2, ColorScheme::light));
    return static_cast<int>(std::ceil(std::max({room.left(), room.top(), room.right(), room.bottom()})));
}

NemiPalette iconColor(const std::optional<NemiTone>& tone)
{
    return tone ? paletteColorOf(*tone) : NemiPalette::brandText;
}

} // namespace

NemiToast::NemiToast(const DesignContext& design, NemiToastMessage message, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , message_(std::move(message))
    , text_(new NemiText(design, message_.text, NemiTextStyle::callout, NemiFontWeight::semibold, NemiPalette::ink, this))
    , margin_(shadowRoom())
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    markAsGlassSurface(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    if (message_.actionTitle) {
        button_ = new NemiPillButton(design, NemiPillButtonStyle{NemiPillRole::text, NemiPillSize::small}, this);
        button_->setText(*message_.actionTitle);
        button_->installEventFilter(this);
        connect(button_, &QAbstractButton::clicked, this, [this] {
            if (onAction_) {
                onAction_();
            }
        });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fit();
}

void NemiToast::fit()
{
    // A hidden widget hears of its new size only when shown; its parts are
    // placed now all the same, so it can be measured before.
    resize(sizeHint());
    layOut();
}

void NemiToast::setOuterMargin(int margin)
{
    margin_ = std::max(margin, shadowRoom());
    fit();
    updateGeometry();
}

void NemiToast::setMaximumPillWidth(int width)
{
    maxPillWidth_ = width;
    fit();
    updateGeometry();
}

QSizeF NemiToast::pillSizeFor(double maxWidth) const
{
    // The button counts with its hit target, as its frame is.
    const QSize button = button_ ? button_->frameSizeHint() : QSize();
    const double buttonWidth = button.width();
    const double buttonHeight = button.height();
    const double fixed = 2 * paddingX + iconSize + toastSpacing + (button_ ? toastSpacing + buttonWidth : 0);
    const double natural = text_->sizeHint().width();
    const double textWidth = std::max(1.0, std::min(natural, maxWidth - fixed));
    const double textHeight = text_->heightForWidth(static_cast<int>(std::ceil(textWidth)));
    const double content = std::max({iconSize, textHeight, buttonHeight});
    return {std::ceil(fixed + textWidth), std::max(minHeight, std::ceil(content + 2 * paddingY))};
}

QSize NemiToast::sizeHint() const
{
    const QSizeF pill = pillSizeFor(maxPillWidth_);
    return QSize(static_cast<int>(pill.width()) + 2 * margin_, static_cast<int>(pill.height()) + 2 * margin_);
}

QRectF NemiToast::pillRect() const
{
    return QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
}

void NemiToast::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NemiToast::layOut()
{
    const QRectF pill = pillRect();
    double right = pill.right() - paddingX;
    if (button_) {
        const QSize frame = button_->frameSizeHint();
        const QMargins room = button_->overdrawMargins();
        right -= frame.width();
        const QRect placed(static_cast<int>(std::round(right)), static_cast<int>(std::round(pill.center().y() - frame.height() / 2.0)),
            frame.width(), frame.height());
        button_->setGeometry(placed.marginsAdded(room));
        right -= toastSpacing;
    }
    const double left = pill.left() + paddingX + iconSize + toastSpacing;
    const int width = static_cast<int>(std::max(1.0, std::floor(right - left)));
    const int height = text_->heightForWidth(width);
    text_->setGeometry(static_cast<int>(std::round(left)), static_cast<int>(std::round(pill.center().y() - height / 2.0)),
        width, height);
}

void NemiToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = pillRect();
    NemiSurfaceRequest request;
    request.mode = glassEnvironment(*this, design_.accessibility()).mode();
    request.elevation = NemiElevation::e2;
    request.scheme = scheme;
    request.increasedContrast = design_.accessibility().increasesContrast();
    request.height = pill.height();
    paintSurface(painter, pill, NemiPillShape{toastCornerCap, 0}, surfaceRecipe(request), scheme, design_.surfaces());
    const QRectF icon(pill.left() + paddingX, pill.center().y() - iconSize / 2, iconSize, iconSize);
    SymbolCatalog::paint(painter, message_.systemImage, icon, toQColor(iconColor(message_.tone), scheme));
}

void NemiToast::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!announced_) {
        announced_ = true;
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void NemiToast::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(pillRect().contains(event->position()));
}

void NemiToast::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    setHovering(pillRect().contains(event->position()));
}

void NemiToast::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

bool NemiToast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == button_) {
        if (event->type() == QEvent::FocusIn) {
            setActionFocused(true);
        } else if (event->type() == QEvent::FocusOut) {
            setActionFocused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NemiToast::setHovering(bool hovering)
{
    const bool before = hovering_ || actionFocused_;
    hovering_ = hovering;
    holdChanged(before);
}

void NemiToast::setActionFocused(bool focused)
{
    const bool before = hovering_ || actionFocused_;
    actionFocused_ = focused;
    holdChanged(before);
}

void NemiToast::holdChanged(bool before)
{
    const bool now = hovering_ || actionFocused_;
    if (now != before && onHold_) {
        onHold_(now);
    }
}

} // namespace nemi
