#include "ui/design/FrameTicker.h"

#include "platform/AccessibilitySettings.h"
#include "ui/design/DesignContext.h"

#include <QEvent>
#include <QWidget>

namespace nemi {

FrameTicker::FrameTicker(const DesignContext& design, QWidget& view)
    : design_(design)
    , view_(view)
{
    view.installEventFilter(this);
}

FrameTicker::~FrameTicker()
{
    stop();
}

bool FrameTicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &view_) {
        switch (event->type()) {
        case QEvent::Show:
            sync();
            break;
        case QEvent::Hide:
            stop();
            break;
        case QEvent::Paint:
            if (!frame_) {
                sync();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FrameTicker::sync()
{
    stop();
    if (!view_.isVisible() || design_.accessibility().reducesMotion()) {
        return;
    }
    frame_ = design_.timers().schedule(frameInterval, [this] {
        frame_.reset();
        // A turn to reduced motion shows at this tick: at rest, and no more ticks.
        view_.update();
        sync();
    });
}

void FrameTicker::stop()
{
    if (frame_) {
        design_.timers().cancel(*frame_);
        frame_.reset();
    }
}

} // namespace nemi
