#include "ui/onboarding/Bobbing.h"

#include "core/design/NemiBackdrop.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/onboarding/OnboardingAccessibility.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace nemi {

Bobbing::Bobbing(const DesignContext& design, NemiExpression expression, QString accessibilityLabel, double side,
    QWidget* parent, WallClock clock)
    : QWidget(parent)
    , design_(design)
    , expression_(expression)
    , label_(std::move(accessibilityLabel))
    , side_(side)
    , clock_(std::move(clock))
    , ticker_(design, *this)
{
    installOnboardingAccessibility();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double Bobbing::offset(double t)
{
    return amplitude * std::sin(2 * std::numbers::pi * t / period);
}

QRectF Bobbing::markRect() const
{
    double lift = 0;
    if (!design_.accessibility().reducesMotion()) {
        lift = offset(NemiBackdrop::secondsSinceReference(clock_().toMSecsSinceEpoch()));
    }
    return {(width() - side_) / 2, amplitude + lift, side_, side_};
}

QSize Bobbing::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(side_));
    return {side, side + 2 * static_cast<int>(amplitude)};
}

void Bobbing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(markRect().topLeft(), design_.marks().image(expression_, side_, dpr));
}

} // namespace nemi
