#include "ui/approval/RevealBox.h"

#include "core/agent/ApprovalMotion.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/TransitionEffect.h"

#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace nemi {

RevealBox::RevealBox(const DesignContext& design, QWidget* content, int gap, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , content_(content)
    , gap_(gap)
    , motion_(design.timers())
{
    content_->setParent(this);
    // Measured while hidden too, for the room it is about to take.
    QSizePolicy policy = content_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    content_->setSizePolicy(policy);
    content_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RevealBox::setShown(bool shown, bool animated)
{
    const bool changed = shown != shown_;
    shown_ = shown;
    reduced_ = design_.accessibility().reducesMotion();
    if (!animated) {
        motion_.stop();
        setPresence(shown ? 1 : 0);
        return;
    }
    if (!changed) {
        return;
    }
    // From wherever it is, so that a change of mind turns it round smoothly.
    const double from = presence_;
    const double to = shown ? 1 : 0;
    motion_.start(ApprovalMotion::change(reduced_),
        [this, from, to](double progress) { setPresence(from + (to - from) * progress); });
}

void RevealBox::contentChanged()
{
    updateGeometry();
    place();
}

int RevealBox::contentHeight(int width) const
{
    // What a layout would give the content: its size limits kept.
    const QWidgetItem item(content_);
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

double RevealBox::roomShare() const
{
    if (!reduced_) {
        return std::clamp(presence_, 0.0, 1.0);
    }
    return shown_ || presence_ > 0 ? 1.0 : 0.0;
}

int RevealBox::heightForWidth(int width) const
{
    return static_cast<int>(std::lround(roomShare() * (gap_ + contentHeight(width))));
}

QSize RevealBox::sizeHint() const
{
    return {content_->sizeHint().width(), heightForWidth(width())};
}

QSize RevealBox::minimumSizeHint() const
{
    return {0, heightForWidth(width())};
}

void RevealBox::setPresence(double presence)
{
    presence_ = presence;
    const bool visible = shown_ || presence_ > 0;
    const double opacity = std::clamp(presence_, 0.0, 1.0);
    // At rest the content draws directly, sharp and without the effect's cost.
    if (visible && opacity < 1) {
        if (!effect_) {
            effect_ = new TransitionEffect(content_);
            content_->setGraphicsEffect(effect_);
        }
        effect_->setState(opacity, 1, 0);
    } else if (effect_) {
        content_->setGraphicsEffect(nullptr);
        effect_ = nullptr;
    }
    content_->setVisible(visible);
    updateGeometry();
    place();
    Q_EMIT presenceChanged(presence_);
}

void RevealBox::place()
{
    // The content stands where it will be once the room is open, below the
    // gap; what the room does not reach yet is cut off.
    content_->setGeometry(0, gap_, width(), contentHeight(width()));
}

void RevealBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace nemi
