#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include <sys/resource.h>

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
// socket, another process, a page the kernel has to read or reclaim first)
// still count whole; so that a failed bound says which it was, the watch
// tells at its end how the worst firing's wait was spent.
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
        atFiring_ = threadUse();
    }
    GuiTimerWatch(const GuiTimerWatch&) = delete;
    GuiTimerWatch& operator=(const GuiTimerWatch&) = delete;
    ~GuiTimerWatch()
    {
        std::cout << "GUI timer late at worst " << worst_.count() << " ms; in that wait the thread ran "
                  << worstUse_.ran.count() << " ms, waited for a processor " << worstQueued_.count()
                  << " ms, and took " << worstUse_.pagesRead << " page faults that read from disk\n";
    }

    // The longest wait past the interval that the GUI thread's own work made
    // so far.
    std::chrono::milliseconds worstLateness() const { return worst_; }

private:
    // What the calling thread has used so far.
    struct ThreadUse {
        std::chrono::milliseconds ran{0}; // on a processor, its own code and the kernel's for it
        long pagesRead = 0;               // page faults that waited on the disk

        ThreadUse since(const ThreadUse& earlier) const { return {ran - earlier.ran, pagesRead - earlier.pagesRead}; }
    };
    static ThreadUse threadUse()
    {
        rusage use{};
        if (getrusage(RUSAGE_THREAD, &use) != 0) {
            return {};
        }
        const auto ms = [](const timeval& t) { return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000); };
        return {ms(use.ru_utime) + ms(use.ru_stime), use.ru_majflt};
    }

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
        const ThreadUse use = threadUse();
        const auto waitedForProcessor = std::chrono::duration_cast<std::chrono::milliseconds>(queued - queuedSince_);
        const auto late = std::chrono::milliseconds(since_.restart()) - interval_ - waitedForProcessor;
        if (late > worst_) {
            worst_ = late;
            worstUse_ = use.since(atFiring_);
            worstQueued_ = waitedForProcessor;
        }
        queuedSince_ = queued;
        atFiring_ = use;
    }

    std::chrono::milliseconds interval_;
    std::chrono::milliseconds worst_{0};
    ThreadUse worstUse_;
    std::chrono::milliseconds worstQueued_{0};
    ThreadUse atFiring_;
    std::chrono::nanoseconds queuedSince_;
    QElapsedTimer since_;
    QTimer timer_;
};

} // namespace nemi::test
