#include "ui/design/NemiPillButton.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/FocusRings.h"
#include "ui/design/GlassEnvironment.h"
#include "ui/design/IndicatorTimeline.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiHaptics.h"
#include "ui/design/PillPainter.h"
#include "ui/design/SurfacePainter.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace nemi {

namespace {

constexpr double pressedScale = 0.96;
constexpr double releaseOvershoot = 1.03;
constexpr std::chrono::milliseconds releaseHold{110};

} // namespace

NemiPillButton::NemiPillButton(const DesignContext& design, const NemiPillButtonStyle& style, QWidget* parent)
    : QAbstractButton(parent)
    , design_(design)
    , style_(style)
    , timeline_(new IndicatorTimeline(design, *this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    // The ring is drawn for keyboard focus only; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    scaleAnimation_.setParent(this);
    connect(&scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressChanged(false); });
    applySizePolicy();
    applyLoading();
}

NemiPillButton::~NemiPillButton()
{
    for (const Timers::Token token : settles_) {
        design_.timers().cancel(token);
    }
}

void NemiPillButton::setPillStyle(const NemiPillButtonStyle& style)
{
    const bool loadingChanged = style.isLoading != style_.isLoading;
    style_ = style;
    applySizePolicy();
    if (loadingChanged) {
        applyLoading();
    }
    updateGeometry();
    update();
}

void NemiPillButton::setLoading(bool loading)
{
    NemiPillButtonStyle style = style_;
    style.isLoading = loading;
    setPillStyle(style);
}

void NemiPillButton::setAccessibleValue(const QString& value)
{
    if (value == accessibleValue_) {
        return;
    }
    accessibleValue_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void NemiPillButton::setSymbol(const QString& name)
{
    symbol_ = name;
    updateGeometry();
    update();
}

void NemiPillButton::applyLoading()
{
    setAttribute(Qt::WA_TransparentForMouseEvents, style_.isLoading);
    timeline_->setRunning(style_.isLoading);
    if (style_.isLoading && isDown()) {
        setDown(false);
    }
    QAccessible::State busy;
    busy.busy = true;
    QAccessibleStateChangeEvent event(this, busy);
    QAccessible::updateAccessibility(&event);
}

void NemiPillButton::applySizePolicy()
{
    setSizePolicy(style_.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

NemiPillLook NemiPillButton::look() const
{
    NemiPillState state;
    state.enabled = isEnabled();
    state.pressed = isDown();
    state.glassMode = glassEnvironment(*this, design_.accessibility()).mode();
    state.textScale = design_.accessibility().textScale();
    return pillLook(style_, state);
}

NemiPillDrawing NemiPillButton::drawing() const
{
    NemiPillDrawing out;
    out.style = style_;
    out.look = look();
    out.text = text();
    out.symbol = symbol_;
    out.scheme = design_.scheme();
    out.glassMode = glassEnvironment(*this, design_.accessibility()).mode();
    out.increasedContrast = design_.accessibility().increasesContrast();
    out.focused = FocusRings::shown(*this);
    out.textScale = design_.accessibility().textScale();
    out.time = timeline_->time();
    out.scale = scale_;
    return out;
}

QMargins NemiPillButton::overdrawMargins() const
{
    if (style_.role == NemiPillRole::text) {
        return surfaceOverdraw(std::nullopt).toMargins();
    }
    // Every elevation the pill may take, so that the widget never resizes
    // when it is pressed or disabled.
    QMarginsF room;
    for (const NemiElevation level : {NemiElevation::e1, NemiElevation::e2, NemiElevation::primaryGlow}) {
        const QMarginsF reach = surfaceOverdraw(elevationSpec(level, ColorScheme::light));
        room = QMarginsF(std::max(room.left(), reach.left()), std::max(room.top(), reach.top()),
            std::max(room.right(), reach.right()), std::max(room.bottom(), reach.bottom()));
    }
    return room.toMargins();
}

QRect NemiPillButton::hitRect() const
{
    return rect().marginsRemoved(overdrawMargins());
}

QRectF NemiPillButton::visualRect() const
{
    const double hit = look().hitPadding;
    return QRectF(hitRect()).adjusted(0, hit, 0, -hit);
}

QSize NemiPillButton::frameSizeHint() const
{
    const QSizeF pill = pillSize(drawing());
    const double hit = look().hitPadding;
    return {static_cast<int>(std::ceil(pill.width())), static_cast<int>(std::ceil(pill.height() + 2 * hit))};
}

QSize NemiPillButton::sizeHint() const
{
    const QMargins room = overdrawMargins();
    return frameSizeHint().grownBy(room);
}

QSize NemiPillButton::minimumSizeHint() const
{
    if (style_.fullWidth) {
        const QMargins room = overdrawMargins();
        return {room.left() + room.right() + static_cast<int>(look().minHeight), sizeHint().height()};
    }
    return sizeHint();
}

void NemiPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPill(painter, visualRect(), drawing(), design_.surfaces());
}

bool NemiPillButton::hitButton(const QPoint& pos) const
{
    return hitRect().contains(pos);
}

void NemiPillButton::keyPressEvent(QKeyEvent* event)
{
    if (style_.isLoading) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void NemiPillButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void NemiPillButton::pressChanged(bool down)
{
    isDown_ = down;
    if (down && pressHaptic_) {
        design_.haptics().fire(NemiHapticKind::press);
    }
    if (design_.accessibility().reducesMotion() || !isEnabled()) {
        return;
    }
    if (down) {
        animateScale(pressedScale);
        return;
    }
    animateScale(releaseOvershoot);
    // Each release settles on its own; a press in between keeps the pill down.
    const auto token = std::make_shared<Timers::Token>();
    *token = design_.timers().schedule(releaseHold, [this, token] {
        std::erase(settles_, *token);
        if (!isDown_) {
            animateScale(1.0);
        }
    });
    settles_.push_back(*token);
}

void NemiPillButton::animateScale(double to)
{
    scaleAnimation_.stop();
    scaleAnimation_.setStartValue(scale_);
    scaleAnimation_.setEndValue(to);
    applyMotion(scaleAnimation_, NemiMotion::press, false);
    scaleAnimation_.start();
}

NemiIconButton::NemiIconButton(const DesignContext& design, const QString& systemName, const QString& label,
    NemiPillRole role, NemiPillSize size, QWidget* parent)
    : NemiPillButton(design, NemiPillButtonStyle{role, size, true, false, false}, parent)
{
    setSymbol(systemName);
    setAccessibleName(label);
    setToolTip(label);
}

} // namespace nemi
