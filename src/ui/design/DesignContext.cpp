#include "ui/design/DesignContext.h"

#include "platform/Timers.h"
#include "ui/design/Appearance.h"

#include <QWidget>

#include <chrono>

namespace nemi {

DesignContext::DesignContext(
    Appearance& appearance, const AccessibilitySettings& accessibility, NemiHaptics& haptics, Timers& timers)
    : appearance_(appearance)
    , accessibility_(accessibility)
    , haptics_(haptics)
    , timers_(timers)
    , surfaces_(&timers)
    , pacer_(PacedQueue::turnBudget, timers)
{
}

ColorScheme DesignContext::scheme() const
{
    return appearance_.scheme();
}

double DesignContext::clockSeconds() const
{
    return std::chrono::duration<double>(timers_.now().time_since_epoch()).count();
}

} // namespace nemi

namespace nemi {

void DesignContext::repaintOnSchemeChange(QWidget& view) const
{
    QObject::connect(&appearance_, &Appearance::changed, &view, qOverload<>(&QWidget::update));
}

} // namespace nemi
