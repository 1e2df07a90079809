#include "ui/design/NemiPawSpinner.h"

#include "core/design/NemiElevation.h"
#include "core/design/NemiIndicators.h"
#include "core/design/NemiShapes.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignContext.h"
#include "ui/design/IndicatorPainter.h"
#include "ui/design/IndicatorTimeline.h"
#include "ui/design/NemiColors.h"
#include "ui/design/StyledText.h"
#include "ui/design/SurfacePainter.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace nemi {

namespace {

constexpr std::array<NemiPalette, 3> dotColors = {NemiPalette::brandFill, NemiPalette::tangerine, NemiPalette::deepFill};
constexpr double typingDotSize = 8;
constexpr double typingSpacing = 8;
constexpr double typingPadding = 16;
constexpr double typingMinHeight = 34;

StyledText typingLabel(const DesignContext& design, const QString& label)
{
    return StyledText(label, typeSetting(NemiTextStyle::callout, std::nullopt, design.accessibility().textScale()));
}

QMarginsF typingRoom()
{
    return surfaceOverdraw(elevationSpec(NemiElevation::e1, ColorScheme::light));
}

} // namespace

NemiPawSpinner::NemiPawSpinner(const DesignContext& design, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , size_(size)
    , color_(color)
    , timeline_(new IndicatorTimeline(design, *this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void NemiPawSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPaw(painter, QRectF(0, 0, size_, size_), color_.value_or(toQColor(NemiPalette::brandText, design_.scheme())),
        timeline_->time());
}

NemiTypingDots::NemiTypingDots(const DesignContext& design, double dotSize, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , dotSize_(dotSize)
    , timeline_(new IndicatorTimeline(design, *this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize NemiTypingDots::sizeHint() const
{
    // Three dots 0.7 of a dot apart, in a frame tall enough for the highest hop.
    return {static_cast<int>(std::ceil(dotSize_ * (3 + 2 * 0.7))), static_cast<int>(std::ceil(2.2 * dotSize_))};
}

void NemiTypingDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto time = timeline_->time();
    const double centreY = height() / 2.0;
    for (int i = 0; i < 3; ++i) {
        const double x = i * dotSize_ * 1.7;
        const double lift = NemiIndicators::dotLift(time, i, dotSize_);
        painter.setBrush(toQColor(dotColors[static_cast<std::size_t>(i)], design_.scheme()));
        painter.drawEllipse(QRectF(x, centreY - dotSize_ / 2 - lift, dotSize_, dotSize_));
    }
}

NemiTypingPill::NemiTypingPill(const DesignContext& design, const QString& label, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , label_(label)
    , dots_(new NemiTypingDots(design, typingDotSize, this))
{
    installDesignAccessibility();
    design.repaintOnSchemeChange(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF NemiTypingPill::pillSize() const
{
    const QSize dots = dots_->sizeHint();
    double width = dots.width();
    double height = dots.height();
    if (design_.accessibility().reducesMotion()) {
        const QSizeF text = typingLabel(design_, label_).naturalSize();
        width += typingSpacing + text.width();
        height = std::max(height, text.height());
    }
    return {std::ceil(width + 2 * typingPadding), std::max(typingMinHeight, std::ceil(height))};
}

void NemiTypingPill::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRectF pill = pillRect();
    const QSize dots = dots_->sizeHint();
    dots_->move(static_cast<int>(std::round(pill.left() + typingPadding)),
        static_cast<int>(std::round(pill.center().y() - dots.height() / 2.0)));
}

QRectF NemiTypingPill::pillRect() const
{
    const QMarginsF room = typingRoom();
    return QRectF(QPointF(room.left(), room.top()), pillSize());
}

QSize NemiTypingPill::sizeHint() const
{
    const QMarginsF room = typingRoom();
    const QSizeF pill = pillSize();
    return QSizeF(pill.width() + room.left() + room.right(), pill.height() + room.top() + room.bottom()).toSize();
}

void NemiTypingPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    const ColorScheme scheme = design_.scheme();
    paintSurface(painter, pill, NemiPillShape::capsule(),
        paletteSurface(NemiPalette::bgElevated, scheme, design_.accessibility().increasesContrast(), NemiElevation::e1),
        scheme, design_.surfaces());

    const QSize dots = dots_->sizeHint();
    const double left = pill.left() + typingPadding;
    if (design_.accessibility().reducesMotion()) {
        const StyledText text = typingLabel(design_, label_);
        const QSizeF size = text.naturalSize();
        text.draw(painter, QRectF(left + dots.width() + typingSpacing, pill.top(), size.width(), pill.height()),
            toQColor(NemiPalette::inkSecondary, scheme), Qt::AlignLeft, false);
    }
}

} // namespace nemi
