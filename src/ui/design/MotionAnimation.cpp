#include "ui/design/MotionAnimation.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <cmath>

namespace nemi {

namespace {

// QEasingCurve takes a plain function, so each spring has its own.
template <NemiMotion Motion>
qreal springEasing(qreal progress)
{
    static const SpringCurve spring = motionCurve(Motion, false).spring;
    static const double settle = spring.settlingSeconds();
    return progress >= 1 ? 1.0 : spring.progress(progress * settle);
}

qreal easeOut(qreal progress)
{
    return MotionCurve::easeOut(progress);
}

qreal easeInOut(qreal progress)
{
    return MotionCurve::easeInOut(progress);
}

QEasingCurve::EasingFunction springEasingOf(NemiMotion motion)
{
    switch (motion) {
    case NemiMotion::press:
        return &springEasing<NemiMotion::press>;
    case NemiMotion::pop:
        return &springEasing<NemiMotion::pop>;
    case NemiMotion::morph:
        return &springEasing<NemiMotion::morph>;
    case NemiMotion::settle:
    case NemiMotion::fade:
        break;
    }
    return &springEasing<NemiMotion::settle>;
}

int motionMilliseconds(double seconds)
{
    return static_cast<int>(std::lround(seconds * 1000));
}

} // namespace

void applyMotion(QVariantAnimation& animation, NemiMotion motion, bool reducesMotion)
{
    const MotionCurve curve = motionCurve(motion, reducesMotion);
    switch (curve.kind) {
    case MotionCurve::Kind::spring: {
        QEasingCurve easing;
        easing.setCustomType(springEasingOf(motion));
        animation.setEasingCurve(easing);
        animation.setDuration(motionMilliseconds(curve.spring.settlingSeconds()));
        return;
    }
    case MotionCurve::Kind::easeOut:
    case MotionCurve::Kind::easeInOut:
        applyEasedCurve(animation, curve);
        return;
    }
}

void applyEasedCurve(QVariantAnimation& animation, const MotionCurve& curve)
{
    QEasingCurve easing;
    easing.setCustomType(curve.kind == MotionCurve::Kind::easeInOut ? &easeInOut : &easeOut);
    animation.setEasingCurve(easing);
    animation.setDuration(motionMilliseconds(curve.duration));
}

} // namespace nemi
