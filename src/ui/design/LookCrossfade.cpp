#include "ui/design/LookCrossfade.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <QPainter>

#include <algorithm>

namespace nemi {

FadingLook::FadingLook(QPixmap picture, QWidget& view)
    : QWidget(&view)
    , picture_(std::move(picture))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view.rect());
}

void FadingLook::setOpacity(double opacity)
{
    opacity_ = opacity;
    update();
}

void FadingLook::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.drawPixmap(0, 0, picture_);
}

LookCrossfade::LookCrossfade(const DesignContext& design, QWidget& view, NemiMotion motion)
    : design_(design)
    , view_(view)
    , motion_(motion)
    , timeline_(design.timers())
{
}

LookCrossfade::~LookCrossfade()
{
    clear();
}

void LookCrossfade::change(const std::function<void()>& apply)
{
    change(apply, motion_);
}

void LookCrossfade::change(const std::function<void()>& apply, NemiMotion motion)
{
    change(apply, motionCurve(motion, design_.accessibility().reducesMotion()));
}

void LookCrossfade::change(const std::function<void()>& apply, const MotionCurve& curve)
{
    // Nobody sees a view off screen change; it is not pictured for nothing.
    if (!view_.isVisible() || view_.size().isEmpty()) {
        clear();
        apply();
        return;
    }
    // Taken with the old picture still over it: the blend as it stands. Only
    // what the view and its children draw, on clear pixels: the window's
    // background under it would lie over the new look.
    const double scale = view_.devicePixelRatioF();
    QPixmap old(view_.size() * scale);
    old.setDevicePixelRatio(scale);
    old.fill(Qt::transparent);
    view_.render(&old, QPoint(), QRegion(), QWidget::DrawChildren);
    clear();
    apply();
    picture_ = new FadingLook(std::move(old), view_);
    picture_->show();
    picture_->raise();
    timeline_.start(
        curve,
        [this](double progress) {
            if (picture_) {
                picture_->setOpacity(1 - std::clamp(progress, 0.0, 1.0));
            }
        },
        [this] { clear(); });
}

void LookCrossfade::clear()
{
    timeline_.stop();
    delete picture_.data();
}

} // namespace nemi
