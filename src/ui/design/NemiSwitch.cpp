#include "ui/design/NemiSwitch.h"

#include "core/design/NemiControlStyles.h"
#include "core/design/NemiGlass.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/ShapePaths.h"
#include "ui/design/SurfacePainter.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

const NemiPillShape switchCapsule = NemiPillShape::capsule();

int ringRoom()
{
    return static_cast<int>(std::ceil(focusRingReach));
}

} // namespace

NemiSwitch::NemiSwitch(const DesignContext& design, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , title_(title)
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setCheckable(true);
    setAccessibleName(title);
    // The ring is drawn for keyboard focus only; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slide_.setParent(this);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(&slide_, &QVariantAnimation::finished, this, [this] { fades_ = false; });
    resize(sizeHint());
}

QSize NemiSwitch::sizeHint() const
{
    return {static_cast<int>(NemiSwitchMetrics::trackWidth) + 2 * ringRoom(),
        static_cast<int>(NemiSwitchMetrics::trackHeight + 2 * NemiSwitchMetrics::hitPadding)};
}

QRectF NemiSwitch::trackRect() const
{
    const QRectF area(rect());
    return {area.center().x() - NemiSwitchMetrics::trackWidth / 2,
        area.center().y() - NemiSwitchMetrics::trackHeight / 2, NemiSwitchMetrics::trackWidth,
        NemiSwitchMetrics::trackHeight};
}

QRect NemiSwitch::hitRect() const
{
    return trackRect().adjusted(0, -NemiSwitchMetrics::hitPadding, 0, NemiSwitchMetrics::hitPadding).toRect();
}

bool NemiSwitch::hitButton(const QPoint& pos) const
{
    return hitRect().contains(pos);
}

void NemiSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    const bool reduces = design_.accessibility().reducesMotion();
    fades_ = reduces;
    slide_.stop();
    slide_.setStartValue(progress_);
    slide_.setEndValue(isChecked() ? 1.0 : 0.0);
    applyMotion(slide_, NemiMotion::press, reduces);
    slide_.start();
    design_.haptics().fire(NemiHapticKind::selection);
    QAccessible::State state;
    state.checked = true;
    QAccessibleStateChangeEvent event(this, state);
    QAccessible::updateAccessibility(&event);
}

void NemiSwitch::checkStateSet()
{
    QAbstractButton::checkStateSet();
    slide_.stop();
    fades_ = false;
    progress_ = isChecked() ? 1.0 : 0.0;
    update();
}

void NemiSwitch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void NemiSwitch::paintState(QPainter& painter, double progress, double opacity) const
{
    // Colours follow the knob on its way, without overshooting.
    const double t = std::clamp(progress, 0.0, 1.0);
    const ColorScheme scheme = design_.scheme();
    const bool contrast = design_.accessibility().increasesContrast();
    const NemiSwitchLook off = switchLook(false, true, contrast);
    const NemiSwitchLook onLook = switchLook(true, true, contrast);
    const QRectF track = trackRect();
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.fillPath(pillPath(switchCapsule, track),
        mixColors(toQColor(off.trackFill, scheme), toQColor(onLook.trackFill, scheme), t));
    if (t < 1) {
        painter.strokePath(pillPath(switchCapsule.inset(NemiSwitchMetrics::borderWidth / 2), track),
            QPen(toQColor(NemiPalette::inkSecondary, scheme, off.borderOpacity.value_or(1) * (1 - t)),
                NemiSwitchMetrics::borderWidth));
    }
    const QRectF knob(
        track.left() + NemiSwitchMetrics::knobOff + (NemiSwitchMetrics::knobOn - NemiSwitchMetrics::knobOff) * progress,
        track.center().y() - NemiSwitchMetrics::knobSide / 2, NemiSwitchMetrics::knobSide, NemiSwitchMetrics::knobSide);
    if (t > 0) {
        NemiSurfaceRecipe shadow;
        shadow.edge = {NemiSurfaceEdge::Kind::solid, NemiRGBA{0, 0, 0, 0}, 0};
        shadow.shadow = onLook.knobShadow;
        painter.save();
        painter.setOpacity(painter.opacity() * t);
        paintSurface(painter, knob, switchCapsule, shadow, scheme, design_.surfaces());
        painter.restore();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(mixColors(toQColor(off.knobFill, scheme), toQColor(onLook.knobFill, scheme), t));
    painter.drawEllipse(knob);
    painter.restore();
}

void NemiSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NemiSwitchLook look = switchLook(isChecked(), isEnabled(), design_.accessibility().increasesContrast());
    paintFaded(painter, rect(), look.opacity, [&](QPainter& layer) {
        if (fades_) {
            // Under reduced motion the on look fades in over the off one, or
            // out of it, in place.
            paintState(layer, 0, 1);
            paintState(layer, 1, std::clamp(progress_, 0.0, 1.0));
        } else {
            paintState(layer, progress_, 1);
        }
        if (FocusRings::shown(*this)) {
            paintFocusRing(layer, pillPath(switchCapsule.inset(-2), trackRect()), design_.scheme());
        }
    });
}

} // namespace nemi
