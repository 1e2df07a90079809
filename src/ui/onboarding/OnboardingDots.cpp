#include "ui/onboarding/OnboardingDots.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/onboarding/OnboardingAccessibility.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace nemi {

OnboardingDots::OnboardingDots(const DesignContext& design, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , motion_(design.timers())
{
    installOnboardingAccessibility();
    design.repaintOnSchemeChange(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingDots::setPosition(int index, int count, const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    if (count != count_) {
        count_ = count;
        index_ = from_ = index;
        progress_ = 1;
        updateGeometry();
        update();
        return;
    }
    if (index == index_) {
        return;
    }
    // A move while one runs starts from where that one was headed.
    from_ = index_;
    index_ = index;
    motion_.start(motionCurve(NemiMotion::morph, design_.accessibility().reducesMotion()), [this](double progress) {
        progress_ = progress;
        update();
    });
}

double OnboardingDots::widthShare(int capsule) const
{
    const double to = capsule == index_ ? 1 : 0;
    const double from = capsule == from_ ? 1 : 0;
    return std::clamp(from + (to - from) * progress_, 0.0, 1.2);
}

std::vector<QRectF> OnboardingDots::capsules() const
{
    std::vector<QRectF> out;
    double total = spacing * std::max(0, count_ - 1);
    for (int i = 0; i < count_; ++i) {
        total += dot + (wide - dot) * widthShare(i);
    }
    double x = (width() - total) / 2;
    const double y = (height() - dot) / 2;
    for (int i = 0; i < count_; ++i) {
        const double w = dot + (wide - dot) * widthShare(i);
        out.emplace_back(x, y, w, dot);
        x += w + spacing;
    }
    if (isRightToLeft()) {
        for (QRectF& capsule : out) {
            capsule.moveLeft(width() - capsule.right());
        }
    }
    return out;
}

QSize OnboardingDots::sizeHint() const
{
    const double total = wide + (dot + spacing) * std::max(0, count_ - 1);
    return {static_cast<int>(std::ceil(total)) + 2, static_cast<int>(dot)};
}

void OnboardingDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ColorScheme scheme = design_.scheme();
    const std::vector<QRectF> shapes = capsules();
    for (int i = 0; i < count_; ++i) {
        const QRectF& capsule = shapes[static_cast<std::size_t>(i)];
        QPainterPath path;
        path.addRoundedRect(capsule, dot / 2, dot / 2);
        painter.setOpacity(1);
        painter.fillPath(path, toQColor(NemiPalette::inkSecondary, scheme, 0.4));
        // The wide capsule's gradient comes in as it widens.
        const double share = std::clamp(widthShare(i), 0.0, 1.0);
        if (share > 0) {
            const bool rtl = isRightToLeft();
            const QPointF leading = rtl ? capsule.topRight() : capsule.topLeft();
            const QPointF trailing = rtl ? capsule.topLeft() : capsule.topRight();
            painter.setOpacity(share);
            painter.fillPath(path, linearGradient(NemiGradient::selected, scheme, leading, trailing));
        }
    }
}

} // namespace nemi
