#include "ui/approval/ApprovalCountdownView.h"

#include "agent/ApprovalState.h"
#include "core/agent/ApprovalCountdown.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiColors.h"
#include "ui/design/NemiFonts.h"
#include "ui/design/TabularDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double ringSide = 32;
constexpr double ringWidth = 4;
constexpr double gap = 12;

QFont labelFont(const DesignContext& design)
{
    return nemiFont(NemiTextStyle::callout, NemiFontWeight::semibold, design.accessibility().textScale());
}

} // namespace

ApprovalCountdownView::ApprovalCountdownView(const DesignContext& design, const ApprovalState& state, QWidget* parent)
    : QWidget(parent)
    , design_(design)
    , state_(state)
{
    setAccessibleName(QStringLiteral("Says no by itself if you don't answer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    design.repaintOnSchemeChange(*this);
    tick();
}

ApprovalCountdownView::~ApprovalCountdownView()
{
    if (tick_) {
        design_.timers().cancel(*tick_);
    }
}

void ApprovalCountdownView::tick()
{
    update();
    setAccessibleDescription(label());
    const auto every = design_.accessibility().reducesMotion() ? std::chrono::milliseconds(1000)
                                                                : std::chrono::milliseconds(250);
    tick_ = design_.timers().schedule(every, [this] {
        tick_.reset();
        tick();
    });
}

double ApprovalCountdownView::remaining() const
{
    const std::chrono::duration<double> left = state_.deadline() - design_.timers().now();
    return std::max(0.0, left.count());
}

double ApprovalCountdownView::fraction() const
{
    if (state_.total() <= 0) {
        return 0;
    }
    return std::clamp(remaining() / state_.total(), 0.0, 1.0);
}

QString ApprovalCountdownView::label() const
{
    return ApprovalCountdown::label(remaining());
}

QRectF ApprovalCountdownView::ringRect() const
{
    return QRectF(0, (height() - ringSide) / 2, ringSide, ringSide);
}

QSize ApprovalCountdownView::sizeHint() const
{
    const QFontMetricsF metrics(labelFont(design_));
    // As wide as the longest label, so that the ring never moves.
    const double text = tabularWidth(metrics, ApprovalCountdown::label(state_.total()));
    return QSize(static_cast<int>(std::ceil(ringSide + gap + text)),
        static_cast<int>(std::ceil(std::max(ringSide, metrics.height()))));
}

void ApprovalCountdownView::paintEvent(QPaintEvent*)
{
    const ColorScheme scheme = design_.scheme();
    const bool urgent = isUrgent();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect().adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    QPen track(toQColor(NemiPalette::hairline, scheme), ringWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(ring);
    const double share = fraction();
    if (share > 0) {
        QPen arc(toQColor(urgent ? NemiPalette::warning : NemiPalette::deepFill, scheme), ringWidth, Qt::SolidLine,
            Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise; Qt counts sixteenths of a degree, anticlockwise.
        painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(share * 360 * 16)));
    }
    const QFont font = labelFont(design_);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(toQColor(urgent ? NemiPalette::warning : NemiPalette::inkSecondary, scheme));
    // The digits keep their places as they count down.
    drawTabular(painter, QPointF(ringSide + gap, (height() + metrics.ascent() - metrics.descent()) / 2), label());
}

} // namespace nemi
