#include "ui/design/NemiSidebarRow.h"

#include "core/design/NemiControlStyles.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiColors.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/StyledText.h"
#include "ui/design/SurfacePainter.h"
#include "ui/design/SymbolCatalog.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

const NemiPillShape rowCapsule = NemiPillShape::capsule();

StyledText rowTitle(const DesignContext& design, const QString& title)
{
    return StyledText(title, typeSetting(NemiTextStyle::headline, std::nullopt, design.accessibility().textScale()));
}

} // namespace

NemiSidebarRow::NemiSidebarRow(const DesignContext& design, const QString& systemImage, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , systemImage_(systemImage)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setText(title);
    // The ring is drawn for keyboard focus only; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fade_.setParent(this);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

void NemiSidebarRow::setSelected(bool selected)
{
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    fade_.stop();
    if (!isVisible()) {
        // Nothing to ease from before the row is seen.
        progress_ = selected ? 1.0 : 0.0;
        return;
    }
    fade_.setStartValue(progress_);
    fade_.setEndValue(selected ? 1.0 : 0.0);
    applyMotion(fade_, NemiMotion::fade, design_.accessibility().reducesMotion());
    fade_.start();
    QAccessible::State state;
    state.selected = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

int NemiSidebarRow::room() const
{
    // The ring's stroke reaches half its width past its place outside the capsule.
    return static_cast<int>(std::ceil(NemiSidebarRowMetrics::ringOutset + 1.5));
}

QRectF NemiSidebarRow::capsuleRect() const
{
    const double r = room();
    return QRectF(rect()).adjusted(r, r, -r, -r);
}

QSize NemiSidebarRow::sizeHint() const
{
    const QSizeF title = rowTitle(design_, text()).naturalSize();
    const double width = 2 * NemiSidebarRowMetrics::paddingX + NemiSidebarRowMetrics::iconColumn
        + NemiSidebarRowMetrics::spacing + title.width() + 2 * room();
    const double height = std::max(NemiSidebarRowMetrics::minHeight, title.height()) + 2 * room();
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize NemiSidebarRow::minimumSizeHint() const
{
    return {static_cast<int>(
                std::ceil(2 * NemiSidebarRowMetrics::paddingX + NemiSidebarRowMetrics::iconColumn + 2 * room())),
        sizeHint().height()};
}

bool NemiSidebarRow::hitButton(const QPoint& pos) const
{
    return pillPath(rowCapsule, capsuleRect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void NemiSidebarRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    update();
}

void NemiSidebarRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
}

void NemiSidebarRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void NemiSidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF pill = capsuleRect();
    const NemiSidebarRowLook idle = sidebarRowLook(false, hovered_, isDown(), isEnabled());
    const NemiSidebarRowLook chosen = sidebarRowLook(true, hovered_, isDown(), isEnabled());
    paintFaded(painter, rect(), idle.opacity, [&](QPainter& layer) {
        const QPainterPath outline = pillPath(rowCapsule, pill);
        // The sunken pill of hover and press shows under a selection that is
        // fading, and not under a whole one.
        if (idle.background == NemiSidebarRowLook::Background::sunken && progress_ < 1) {
            layer.fillPath(outline, toQColor(NemiPalette::bgSunken, scheme));
        }
        if (progress_ > 0) {
            layer.save();
            layer.setOpacity(layer.opacity() * progress_);
            layer.fillPath(outline, linearGradient(NemiGradient::selected, scheme, pill.topLeft(), pill.topRight()));
            layer.restore();
        }
        const QColor color = mixColors(toQColor(idle.foreground, scheme), toQColor(chosen.foreground, scheme), progress_);
        const StyledText title = rowTitle(design_, text());
        const QRectF content = pill.adjusted(NemiSidebarRowMetrics::paddingX, 0, -NemiSidebarRowMetrics::paddingX, 0);
        const double glyph = title.font().pixelSize();
        SymbolCatalog::paint(layer, systemImage_,
            QRectF(content.left() + (NemiSidebarRowMetrics::iconColumn - glyph) / 2, content.center().y() - glyph / 2,
                glyph, glyph),
            color);
        const double textLeft = content.left() + NemiSidebarRowMetrics::iconColumn + NemiSidebarRowMetrics::spacing;
        title.draw(layer, QRectF(textLeft, content.top(), std::max(0.0, content.right() - textLeft), content.height()), color,
            Qt::AlignLeft, false);
        if (FocusRings::shown(*this)) {
            paintFocusRing(layer, pillPath(rowCapsule.inset(-NemiSidebarRowMetrics::ringOutset), pill), scheme);
        }
    });
}

} // namespace nemi
