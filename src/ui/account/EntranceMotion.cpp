#include "ui/account/EntranceMotion.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/TransitionEffect.h"

#include <QWidget>

#include <algorithm>

namespace nemi {

namespace {

constexpr double enteringScale = 0.9;

} // namespace

EntranceMotion::EntranceMotion(const DesignContext& design, QWidget& target, NemiMotion motion)
    : design_(design)
    , target_(&target)
    , motion_(motion)
    , timeline_(design.timers())
{
}

void EntranceMotion::setShownAtOnce(bool shown)
{
    timeline_.stop();
    shown_ = shown;
    setPresence(shown ? 1 : 0);
}

void EntranceMotion::setShown(bool shown)
{
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    const double from = presence_;
    const double to = shown ? 1 : 0;
    timeline_.start(motionCurve(motion_, design_.accessibility().reducesMotion()),
        [this, from, to](double progress) { setPresence(from + (to - from) * progress); });
}

void EntranceMotion::setPresence(double presence)
{
    presence_ = presence;
    if (!target_) {
        return;
    }
    const bool visible = shown_ || presence_ > 0;
    // The last frame lands exactly on the end.
    const bool resting = presence_ == (shown_ ? 1.0 : 0.0);
    if (visible && !resting) {
        if (!effect_) {
            effect_ = new TransitionEffect(target_);
            target_->setGraphicsEffect(effect_);
        }
        const double scale = design_.accessibility().reducesMotion() ? 1 : enteringScale + (1 - enteringScale) * presence_;
        effect_->setState(std::clamp(presence_, 0.0, 1.0), scale, 0);
    } else if (effect_) {
        target_->setGraphicsEffect(nullptr);
    }
    target_->setVisible(visible);
}

} // namespace nemi
