#include "ui/design/NemiToastHost.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/MotionAnimation.h"
#include "ui/design/NemiToast.h"
#include "ui/design/NemiToastCenter.h"
#include "ui/design/TransitionEffect.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr int sidePadding = 24;

} // namespace

NemiToastHost::NemiToastHost(const DesignContext& design, NemiToastCenter& center, QWidget& content, int bottomInset)
    : QObject(&content)
    , design_(design)
    , center_(center)
    , content_(content)
    , bottomInset_(bottomInset)
{
    connect(&center_, &NemiToastCenter::currentChanged, this, &NemiToastHost::currentChanged);
    content_.installEventFilter(this);
    currentChanged();
}

void NemiToastHost::setBottomInset(int inset)
{
    bottomInset_ = inset;
    if (shown_) {
        place(*shown_);
    }
}

bool NemiToastHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &content_ && event->type() == QEvent::Resize && shown_) {
        place(*shown_);
    }
    return QObject::eventFilter(watched, event);
}

void NemiToastHost::place(NemiToast& toast) const
{
    const QRectF pill = toast.pillRect();
    const int margin = static_cast<int>(pill.left());
    toast.setMaximumPillWidth(std::max(1, content_.width() - 2 * sidePadding));
    const QSize size = toast.sizeHint();
    toast.resize(size);
    const int x = (content_.width() - size.width()) / 2;
    // The pill's lower edge sits bottomInset above the content's bottom.
    const int y = content_.height() - bottomInset_ - (size.height() - margin) ;
    toast.move(x, y);
}

void NemiToastHost::currentChanged()
{
    const auto& current = center_.current();
    if (shown_ && current && shown_->message().id == current->id) {
        return;
    }
    leave(shown_);
    shown_.clear();
    if (!current) {
        return;
    }
    auto* toast = new NemiToast(design_, *current, &content_);
    const QUuid id = current->id;
    toast->setOnAction([this, id] { center_.perform(id); });
    toast->setOnHold([this](bool held) { center_.hold(held); });
    shown_ = toast;
    enter(*toast);
}

void NemiToastHost::enter(NemiToast& toast)
{
    place(toast);
    toast.show();
    toast.raise();
    QPointer<NemiToast> guard(&toast);
    transition(toast, 0.0, 1.0, [guard] {
        if (guard) {
            // At rest the toast draws directly, sharp and without the effect's cost.
            guard->setGraphicsEffect(nullptr);
        }
    });
}

void NemiToastHost::leave(NemiToast* toast)
{
    if (!toast) {
        return;
    }
    // A leaving toast takes no more input and no longer speaks for the centre.
    toast->setOnAction({});
    toast->setOnHold({});
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    transition(*toast, 1.0, 0.0, [toast] { toast->deleteLater(); });
}

void NemiToastHost::transition(NemiToast& toast, double from, double to, std::function<void()> done)
{
    // Presence 1 is at rest; 0 is below the content's edge, a little smaller
    // and transparent (under reduced motion only transparent).
    const bool reduced = design_.accessibility().reducesMotion();
    const double travel = reduced ? 0 : content_.height() - toast.y();
    auto* effect = new TransitionEffect(&toast);
    toast.setGraphicsEffect(effect);
    const auto show = [effect, reduced, travel](double presence) {
        effect->setState(std::clamp(presence, 0.0, 1.0), reduced ? 1 : 0.9 + 0.1 * presence, travel * (1 - presence));
    };
    show(from);
    auto* animation = new QVariantAnimation(&toast);
    applyMotion(*animation, NemiMotion::pop, reduced);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, effect, [show](const QVariant& value) { show(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, &toast, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace nemi
