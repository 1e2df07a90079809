#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace nemi::test {

// A timer on the GUI thread that fires every `interval` while it lives, and
// keeps how late a firing came at worst because the GUI thread was busy: how
// long it kept everything else waiting (input, painting, the cat's frames).
//
// A firing can also come late because the thread was ready to run and the
// machine gave it no processor (a loaded test run, the sanitizers' other
// processes). That is not the program's doing: the kernel counts how long the
// thread waited in its run queue, and that wait since the firing before is
// taken off the lateness. Work on the thread and waits it blocks on (a lock, a
// socket, another process) still count whole.
class GuiTimerWatch {
public:
    explicit GuiTimerWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(20))
        : interval_(interval)
        , queuedSince_(threadQueued())
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fired(); });
        timer_.start(interval_);
        since_.start();
    }

    // The longest wait past the interval that the GUI thread's own work made
    // so far.
    std::chrono::milliseconds worstLateness() const { return worst_; }

private:
    // How long the calling thread has waited for a processor while ready to
    // run, in all; nothing when the kernel keeps no such count.
    static std::chrono::nanoseconds threadQueued()
    {
        std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (file == nullptr) {
            return {};
        }
        unsigned long long running = 0;
        unsigned long long queued = 0;
        const int read = std::fscanf(file, "%llu %llu", &running, &queued);
        std::fclose(file);
        return std::chrono::nanoseconds(read == 2 ? queued : 0);
    }

    void fired()
    {
        const std::chrono::nanoseconds queued = threadQueued();
        const auto late = std::chrono::milliseconds(since_.restart()) - interval_
            - std::chrono::duration_cast<std::chrono::milliseconds>(queued - queuedSince_);
        worst_ = std::max(worst_, late);
        queuedSince_ = queued;
    }

    std::chrono::milliseconds interval_;
    std::chrono::milliseconds worst_{0};
    std::chrono::nanoseconds queuedSince_;
    QElapsedTimer since_;
    QTimer timer_;
};

} // namespace nemi::test
