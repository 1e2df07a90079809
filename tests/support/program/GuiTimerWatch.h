#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace nemi::test {

// A timer on the GUI thread that fires every `interval` while it lives, and
// keeps how late a firing came at worst: how long the GUI thread kept
// everything else waiting (input, painting, the cat's frames).
class GuiTimerWatch {
public:
    explicit GuiTimerWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(20))
        : interval_(interval)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired(); });
        timer_.start(interval_);
        since_.start();
    }

    // The longest wait past the interval so far.
    std::chrono::milliseconds worstLateness() const { return worst_; }

private:
    void fired()
    {
        const std::chrono::milliseconds late = std::chrono::milliseconds(since_.restart()) - interval_;
        worst_ = std::max(worst_, late);
    }

    std::chrono::milliseconds interval_;
    std::chrono::milliseconds worst_{0};
    QElapsedTimer since_;
    QTimer timer_;
};

} // namespace nemi::test
