#include "overlay/TimerDisplayLink.h"

#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double fallbackRate = 60;
// Far above any refresh rate, so a wait always fits an int of milliseconds.
constexpr double maxWaitSeconds = 1.0;

double usableRate(double rate)
{
    return std::isfinite(rate) && rate >= 1 ? rate : 0;
}

} // namespace

TimerDisplayLink::TimerDisplayLink(QWidget* view, std::function<double()> clock)
    : view_(view)
    , clock_(std::move(clock))
{
    if (view_) {
        view_->installEventFilter(this);
    }
    followScreen();
    nextFire_ = clock_() + interval();
    schedule();
}

TimerDisplayLink::~TimerDisplayLink()
{
    *alive_ = false;
}

void TimerDisplayLink::setAction(Action action)
{
    action_ = std::move(action);
}

double TimerDisplayLink::interval() const
{
    double rate = range_.preferred > 0 ? range_.preferred : fallbackRate;
    if (screenRate_ > 0) {
        rate = std::min(rate, screenRate_);
    }
    return 1.0 / rate;
}

void TimerDisplayLink::followScreen()
{
    QScreen* screen = view_ ? view_->screen() : nullptr;
    if (screen != screen_) {
        QObject::disconnect(screenRateWatch_);
        screen_ = screen;
        if (screen) {
            screenRateWatch_ = connect(screen, &QScreen::refreshRateChanged, this,
                [this](qreal rate) { screenRate_ = usableRate(rate); });
        }
    }
    screenRate_ = screen ? usableRate(screen->refreshRate()) : 0;
}

bool TimerDisplayLink::eventFilter(QObject* watched, QEvent* event)
{
    // A view moved into another window, or its window onto another screen.
    if (watched == view_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::ScreenChangeInternal)) {
        followScreen();
    }
    return false;
}

void TimerDisplayLink::setPreferredRange(FrameRateRange range)
{
    if (!valid_) {
        return;
    }
    range_ = range;
    if (paused_) {
        return;
    }
    // A faster rate takes effect at once rather than after the old, longer wait.
    const double soonest = clock_() + interval();
    if (nextFire_ > soonest) {
        nextFire_ = soonest;
        schedule();
    }
}

void TimerDisplayLink::setPaused(bool paused)
{
    if (!valid_ || paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused_) {
        timer_.stop();
    } else {
        nextFire_ = clock_() + interval();
        schedule();
    }
}

void TimerDisplayLink::invalidate()
{
    valid_ = false;
    timer_.stop();
}

void TimerDisplayLink::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer_.timerId()) {
        fire();
    } else {
        QObject::timerEvent(event);
    }
}

void TimerDisplayLink::fire()
{
    if (!valid_ || paused_) {
        timer_.stop();
        return;
    }
    const double frame = interval();
    const double now = clock_();
    const double timestamp = now - nextFire_ > frame ? now : nextFire_;
    nextFire_ = timestamp + frame;
    if (action_) {
        const auto alive = alive_;
        action_(timestamp, nextFire_);
        if (!*alive) {
            return;
        }
    }
    schedule();
}

void TimerDisplayLink::schedule()
{
    if (!valid_ || paused_) {
        return;
    }
    // Started again for each frame: the timer would otherwise repeat at a
    // whole number of milliseconds, off the grid of frames.
    const double wait = std::clamp(nextFire_ - clock_(), 0.0, maxWaitSeconds);
    timer_.start(static_cast<int>(std::ceil(wait * 1000.0)), Qt::PreciseTimer, this);
}

} // namespace nemi
