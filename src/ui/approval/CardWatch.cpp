#include "ui/approval/CardWatch.h"

#include "platform/InputOrigin.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nemi {

CardWatch::CardWatch(Timers& timers, KeyMonitoring& keys, InputOrigin& origin)
    : timers_(timers)
    , keys_(keys)
    , origin_(origin)
{
}

CardWatch::~CardWatch()
{
    stop();
}

void CardWatch::start(KeyMonitoring::Handler onKey, double seconds, std::function<void()> onTimeout)
{
    stop();
    monitor_ = keys_.install(std::move(onKey));
    origin_.watchKeys(true);
    timeout_ = timers_.schedule(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000)),
        [this, onTimeout = std::move(onTimeout)] {
            timeout_.reset();
            onTimeout();
        });
}

void CardWatch::stop()
{
    if (timeout_) {
        timers_.cancel(*timeout_);
        timeout_.reset();
    }
    if (monitor_) {
        keys_.remove(*monitor_);
        monitor_.reset();
        origin_.watchKeys(false);
    }
}

} // namespace nemi
