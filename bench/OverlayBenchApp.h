#pragma once

#include "ProcessCpu.h"

#include "support/overlay/XvfbDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace nemi::bench {

// A private 1920 x 1080 X screen and the Qt application drawing on it, for
// the benchmarks that run the whole overlay and measure its CPU time, and
// beside it the X server's, which draws what the overlay sends.
class OverlayBenchApp {
public:
    // Null once the benchmark has been told why it is skipped.
    static std::unique_ptr<OverlayBenchApp> start(benchmark::State& state, std::string name)
    {
        auto xvfb = test::XvfbDisplay::start(1920, 1080);
        if (!xvfb) {
            state.SkipWithError(xvfb.error().message.toStdString().c_str());
            return nullptr;
        }
        return std::unique_ptr<OverlayBenchApp>(new OverlayBenchApp(std::move(*xvfb), std::move(name)));
    }

    OverlayBenchApp(const OverlayBenchApp&) = delete;
    OverlayBenchApp& operator=(const OverlayBenchApp&) = delete;

    // Lets the overlay load its cat and its frame rate settle to the idle one.
    void settle() { run(1500); }

    // Runs the overlay until done holds, looking every quarter second, for at
    // most the given seconds; whether it came.
    bool settleUntil(const std::function<bool()>& done, int seconds)
    {
        for (int waited = 0; waited < seconds * 4 && !done(); ++waited) {
            run(250);
        }
        return done();
    }

    // CPU time per second of wall time (0.05 is 5 % of one core).
    struct CpuShare {
        double process = 0;
        double server = 0;
        // Of the process's share, what decoding clips took: a resting cat
        // decodes a clip the first time its rest life turns to it, which a
        // measure of the cat playing counts apart.
        double decoding = 0;
    };

    // Runs the overlay for the given seconds; the CPU time this process and
    // the X server used meanwhile.
    CpuShare cpuPerWallSecond(int seconds)
    {
        const double cpuBefore = processCpuSeconds();
        const ThreadTimes threadsBefore = threadTimes(getpid());
        const double serverBefore = cpuSeconds(xvfb_->pid());
        QElapsedTimer wall;
        wall.start();
        run(seconds * 1000);
        const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        const double processSeconds = processCpuSeconds() - cpuBefore;
        return {processSeconds / wallSeconds, (cpuSeconds(xvfb_->pid()) - serverBefore) / wallSeconds,
            decodeSeconds(threadsBefore, threadTimes(getpid()), processSeconds) / wallSeconds};
    }

    // Both shares as the benchmark's counters.
    static void report(benchmark::State& state, CpuShare share)
    {
        state.counters["cpu_per_wall"] = share.process;
        state.counters["xvfb_cpu_per_wall"] = share.server;
        state.counters["decoding_cpu_per_wall"] = share.decoding;
        state.counters["cpu_per_wall_without_decoding"] = share.process - share.decoding;
    }

private:
    OverlayBenchApp(std::unique_ptr<test::XvfbDisplay> xvfb, std::string name)
        : xvfb_(std::move(xvfb))
        , name_(std::move(name))
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", xvfb_->name().toLocal8Bit());
        app_.emplace(argc_, argv_);
    }

    void run(int milliseconds)
    {
        QTimer::singleShot(milliseconds, &*app_, &QApplication::quit);
        app_->exec();
    }

    static double processCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    std::unique_ptr<test::XvfbDisplay> xvfb_;
    std::string name_;
    int argc_ = 1;
    char* argv_[2] = {name_.data(), nullptr};
    std::optional<QApplication> app_;
};

} // namespace nemi::bench
