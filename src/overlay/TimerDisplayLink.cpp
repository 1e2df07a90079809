#include "overlay/TimerDisplayLink.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace nemi {

namespace {

constexpr double fallbackRate = 60;
// Far above any refresh rate, so a wait always fits an int of milliseconds.
constexpr double maxWaitSeconds = 1.0;

} // namespace

TimerDisplayLink::TimerDisplayLink(QWidget* view, std::function<double()> clock)
    : view_(view)
    , clock_(std::move(clock))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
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
    if (view_ && view_->screen()) {
        const double screenRate = view_->screen()->refreshRate();
        if (std::isfinite(screenRate) && screenRate >= 1) {
            rate = std::min(rate, screenRate);
        }
    }
    return 1.0 / rate;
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

void TimerDisplayLink::fire()
{
    if (!valid_ || paused_) {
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
    const double wait = std::clamp(nextFire_ - clock_(), 0.0, maxWaitSeconds);
    timer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
}

} // namespace nemi
