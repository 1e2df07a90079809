#include "ui/design/IndicatorTimeline.h"

#include "core/design/NemiIndicators.h"
#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <QEvent>
#include <QWidget>

namespace nemi {

IndicatorTimeline::IndicatorTimeline(const DesignContext& design, QWidget& view)
    : QObject(&view)
    , design_(design)
    , view_(view)
{
    ticks_.setInterval(1000 / NemiIndicators::framesPerSecond);
    connect(&ticks_, &QTimer::timeout, &view_, [this] { view_.update(); });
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

bool IndicatorTimeline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &view_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        sync();
    }
    return QObject::eventFilter(watched, event);
}

void IndicatorTimeline::sync()
{
    const bool run = wanted_ && view_.isVisible() && !design_.accessibility().reducesMotion();
    if (run && !ticks_.isActive()) {
        ticks_.start();
    } else if (!run) {
        ticks_.stop();
    }
}

} // namespace nemi
