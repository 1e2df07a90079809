#include "overlay/WindowScanner.h"

#include <algorithm>

namespace nemi {

namespace {

// Seconds between window scans while the cat is active, and while it rests.
constexpr double scanInterval = 0.098;
constexpr double restfulScanInterval = 0.498;
// Seconds after which the windows' visibility is applied again though the
// covered screens did not change.
constexpr double visibilityRefresh = 1.0;
constexpr std::chrono::milliseconds hiddenPollInterval{500};

} // namespace

WindowScanner::WindowScanner(Scan scan, Timers& timers, std::function<double()> clock, Hooks hooks)
    : scan_(std::move(scan))
    , timers_(timers)
    , clock_(std::move(clock))
    , hooks_(std::move(hooks))
{
    scanQueue_.setObjectName(QStringLiteral("com.nemi.store.window-scan"));
    scanQueue_.setMaxThreadCount(1);
}

WindowScanner::~WindowScanner()
{
    if (hiddenPoll_) {
        timers_.cancel(*hiddenPoll_);
    }
    scanQueue_.waitForDone();
}

void WindowScanner::scanNow(const std::vector<ScreenDesc>& screens)
{
    screens_ = screens;
    feed_.take(scan_ ? scan_(screens, hooks_.minStandWidth()) : WindowPoll{});
    lastScan_ = clock_();
}

void WindowScanner::scanIfDue(double now, const std::vector<ScreenDesc>& screens, bool restful)
{
    screens_ = screens;
    if (scanInFlight_) {
        return;
    }
    // An elapsed time that is not a number starts no scan.
    if (!lastScan_ || now - *lastScan_ >= (restful ? restfulScanInterval : scanInterval)) {
        startScan(screens);
    }
}

void WindowScanner::startScan(const std::vector<ScreenDesc>& screens)
{
    if (scanInFlight_) {
        return;
    }
    screens_ = screens;
    lastScan_ = clock_();
    if (!scan_) {
        finishScan({});
        return;
    }
    const double width = hooks_.minStandWidth();
    if (scan_.readIfUnchanged) {
        if (const std::shared_ptr<const WindowPoll> poll = scan_.readIfUnchanged(screens, width)) {
            finishScan(*poll);
            return;
        }
    }
    scanInFlight_ = true;
    scanQueue_.start([this, read = scan_.read, screens, width] {
        WindowPoll poll = read(screens, width);
        // Dropped by Qt when the scanner is gone by the time it arrives.
        QMetaObject::invokeMethod(
            &context_, [this, poll = std::move(poll)] { finishScan(poll); }, Qt::QueuedConnection);
    });
}

void WindowScanner::finishScan(const WindowPoll& poll)
{
    scanInFlight_ = false;
    feed_.take(poll);
    const double now = clock_();
    if (!lastVisibility_ || lastVisibility_->first != poll.hiddenScreenIDs
        || now - lastVisibility_->second >= visibilityRefresh) {
        lastVisibility_ = std::pair{poll.hiddenScreenIDs, now};
        hooks_.applyVisibility(screens_);
    }
    if (covers(hooks_.feet(), screens_)) {
        setHidden(true);
    } else if (hiddenPoll_) {
        setHidden(false);
    }
}

bool WindowScanner::covers(Vec2 feet, const std::vector<ScreenDesc>& screens) const
{
    return std::any_of(screens.begin(), screens.end(),
        [&](const ScreenDesc& screen) { return feed_.isHidden(screen.id) && screen.frame.contains(feet); });
}

void WindowScanner::setHidden(bool hidden)
{
    hooks_.pauseClock(hidden);
    if (!hidden) {
        if (hiddenPoll_) {
            timers_.cancel(*hiddenPoll_);
            hiddenPoll_.reset();
            hooks_.show();
        }
        return;
    }
    if (hiddenPoll_) {
        return;
    }
    hooks_.hide();
    scheduleHiddenPoll();
}

void WindowScanner::scheduleHiddenPoll()
{
    hiddenPoll_ = timers_.schedule(hiddenPollInterval, [this] {
        scheduleHiddenPoll();
        startScan(hooks_.screens());
    });
}

} // namespace nemi
