#include "ui/chat/ChatBarPresence.h"

#include "core/design/NemiMotion.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/MotionValue.h"
#include "ui/design/TransitionEffect.h"

#include <QWidget>

#include <algorithm>

namespace nemi {

namespace {

// How small the whole is while withdrawn, about the bar's bottom edge.
constexpr double chatBarWithdrawnScale = 0.9;

} // namespace

ChatBarPresence::ChatBarPresence(const DesignContext& design, QWidget& surface, std::function<void()> moved)
    : surface_(surface)
    , design_(design)
    , value_(std::make_unique<MotionValue>(design, 0.0, std::move(moved)))
    , scales_(!design.accessibility().reducesMotion())
{
}

ChatBarPresence::~ChatBarPresence() = default;

void ChatBarPresence::setPresented(bool presented)
{
    if (presented == presented_) {
        return;
    }
    presented_ = presented;
    scales_ = !design_.accessibility().reducesMotion();
    if (!surface_.isVisible() && presented_) {
        // Nothing was seen withdrawn.
        value_->setAt(1);
    } else {
        value_->moveTo(presented_ ? 1 : 0, NemiMotion::pop);
    }
}

void ChatBarPresence::setCompositing(bool compositing)
{
    compositing_ = compositing;
}

double ChatBarPresence::value() const
{
    return value_->value();
}

bool ChatBarPresence::isMoving() const
{
    return value_->isMoving();
}

const TransitionEffect* ChatBarPresence::effect() const
{
    return effect_;
}

QTransform ChatBarPresence::transform(QPointF anchor) const
{
    const double scale = scales_ ? chatBarWithdrawnScale + (1 - chatBarWithdrawnScale) * value_->value() : 1.0;
    if (scale == 1) {
        return {};
    }
    return QTransform::fromTranslate(anchor.x(), anchor.y()).scale(scale, scale).translate(-anchor.x(), -anchor.y());
}

void ChatBarPresence::apply(QPointF anchor)
{
    // Without a compositor see-through pixels would show black.
    const double opacity = compositing_ ? std::clamp(value_->value(), 0.0, 1.0) : 1.0;
    const QTransform scaled = transform(anchor);
    if (opacity == 1 && scaled.isIdentity()) {
        if (effect_) {
            surface_.setGraphicsEffect(nullptr);
        }
        return;
    }
    if (!effect_) {
        effect_ = new TransitionEffect(&surface_);
        surface_.setGraphicsEffect(effect_);
    }
    effect_->setState(opacity, scaled.m11(), 0);
    effect_->setAnchor(anchor);
}

} // namespace nemi
