#include "ui/design/IndicatorTimeline.h"

#include "core/design/NemiIndicators.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <QEvent>
#include <QWidget>

namespace nemi {

namespace {

// How often a still indicator looks whether motion is welcome again.
constexpr int watchInterval = 250;

} // namespace

IndicatorTimeline::IndicatorTimeline(const DesignContext& design, QWidget& view)
    : QObject(&view)
    , design_(design)
    , view_(view)
{
    connect(&ticks_, &QTimer::timeout, this, &IndicatorTimeline::tick);
    view_.installEventFilter(this);
    sync();
}

std::optional<double> IndicatorTimeline::time() const
{
    if (design_.accessibility().reducesMotion()) {
        return std::nullopt;
    }
    return design_.clockSeconds();
}

void IndicatorTimeline::setRunning(bool running)
{
    wanted_ = running;
    sync();
}

bool IndicatorTimeline::isMoving() const
{
    return ticks_.isActive() && moving_;
}

bool IndicatorTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &view_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        sync();
    }
    return QObject::eventFilter(watched, event);
}

void IndicatorTimeline::tick()
{
    const bool wasMoving = moving_;
    sync();
    // Once more after motion stops, to draw the still picture.
    if (moving_ || wasMoving) {
        view_.update();
    }
}

void IndicatorTimeline::sync()
{
    if (!wanted_ || !view_.isVisible()) {
        ticks_.stop();
        return;
    }
    moving_ = !design_.accessibility().reducesMotion();
    const int interval = moving_ ? 1000 / NemiIndicators::framesPerSecond : watchInterval;
    if (!ticks_.isActive() || ticks_.interval() != interval) {
        ticks_.start(interval);
    }
}

} // namespace nemi
