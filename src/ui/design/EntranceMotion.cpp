#include "ui/design/EntranceMotion.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/TransitionEffect.h"

#include <QWidget>

#include <algorithm>

namespace nemi {

namespace {

constexpr double enteringScale = 0.9;

// The motion of a part coming or going, a child of the part so that they
// go together; a later one replaces it.
class PartMotion final : public QObject {
public:
    PartMotion(const DesignContext& design, QWidget& part, NemiMotion kind, EntranceMotion::Look look)
        : QObject(&part)
        , entrance(design, part, kind, look)
    {
    }

    static EntranceMotion& on(const DesignContext& design, QWidget& part, NemiMotion kind, EntranceMotion::Look look)
    {
        for (QObject* child : part.children()) {
            if (auto* earlier = dynamic_cast<PartMotion*>(child)) {
                delete earlier;
                break;
            }
        }
        return (new PartMotion(design, part, kind, look))->entrance;
    }

    EntranceMotion entrance;
};

} // namespace

void EntranceMotion::bringIn(const DesignContext& design, QWidget& part, NemiMotion motion, Look look)
{
    EntranceMotion& entrance = PartMotion::on(design, part, motion, look);
    entrance.setShownAtOnce(false);
    entrance.setShown(true);
}

void EntranceMotion::retire(const DesignContext& design, QWidget* part, NemiMotion motion, Look look)
{
    if (!part) {
        return;
    }
    if (!part->isVisible()) {
        delete part;
        return;
    }
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    part->setFocusPolicy(Qt::NoFocus);
    EntranceMotion& exit = PartMotion::on(design, *part, motion, look);
    exit.onGone = [part] { delete part; };
    exit.setShown(false);
}

EntranceMotion::EntranceMotion(const DesignContext& design, QWidget& target, NemiMotion motion, Look look)
    : design_(design)
    , target_(&target)
    , motion_(motion)
    , look_(look)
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
    timeline_.start(
        motionCurve(motion_, design_.accessibility().reducesMotion()),
        [this, from, to](double progress) { setPresence(from + (to - from) * progress); },
        [this] {
            if (!shown_ && onGone) {
                // Kept out of this object, which the call may delete.
                const std::function<void()> gone = onGone;
                gone();
            }
        });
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
        const bool grows = look_ == Look::growsAndFades && !design_.accessibility().reducesMotion();
        const double scale = grows ? enteringScale + (1 - enteringScale) * presence_ : 1;
        effect_->setState(std::clamp(presence_, 0.0, 1.0), scale, 0);
    } else if (effect_) {
        target_->setGraphicsEffect(nullptr);
    }
    target_->setVisible(visible);
}

} // namespace nemi
