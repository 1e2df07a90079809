#include "ui/cats/create/DawnProgress.h"

#include "core/cats/ClipsWatch.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/cats/CatsAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace nemi {

namespace {

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

DawnProgress::DawnProgress(const DesignContext& design, double value, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , value_(value)
    , shown_(design, DawnFill::fraction(value), [this] { update(); })
{
    installCatsAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DawnProgress::setValue(double value)
{
    value_ = value;
    const double to = DawnFill::fraction(value);
    if (isVisible()) {
        shown_.moveTo(to, NemiMotion::settle);
    } else {
        shown_.setAt(to);
    }
}

double DawnProgress::fillWidth() const
{
    return DawnFill::fillWidth(shown_.value(), width());
}

QString DawnProgress::spokenValue() const
{
    return DawnFill::spokenValue(value_);
}

QSize DawnProgress::sizeHint() const
{
    return {200, static_cast<int>(DawnFill::height)};
}

void DawnProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = design_.scheme();
    const QRectF track(0, (height() - DawnFill::height) / 2, width(), DawnFill::height);
    painter.fillPath(capsule(track), toQColor(NemiPalette::bgSunken, scheme));
    const QRectF fill(track.topLeft(), QSizeF(std::min(fillWidth(), track.width()), track.height()));
    painter.fillPath(capsule(fill),
        linearGradient(NemiGradient::dawn, scheme, QPointF(fill.left() + 0.15 * fill.width(), fill.top()),
            QPointF(fill.left() + 0.85 * fill.width(), fill.bottom())));
    const NemiHairline edge = hairline(scheme, design_.accessibility().increasesContrast());
    painter.setPen(QPen(toQColor(edge.color), edge.width));
    const double inset = edge.width / 2;
    painter.drawPath(capsule(track.adjusted(inset, inset, -inset, -inset)));
}

} // namespace nemi
