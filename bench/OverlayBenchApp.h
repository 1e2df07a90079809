#pragma once

#include "support/overlay/XvfbDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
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
    };

    // Runs the overlay for the given seconds; the CPU time this process and
    // the X server used meanwhile.
    CpuShare cpuPerWallSecond(int seconds)
    {
        const double cpuBefore = processCpuSeconds();
        const double serverBefore = serverCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        run(seconds * 1000);
        const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        return {(processCpuSeconds() - cpuBefore) / wallSeconds, (serverCpuSeconds() - serverBefore) / wallSeconds};
    }

    // Both shares as the benchmark's counters.
    static void report(benchmark::State& state, CpuShare share)
    {
        state.counters["cpu_per_wall"] = share.process;
        state.counters["xvfb_cpu_per_wall"] = share.server;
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

    // The server's user and system time from its /proc accounting; 0 when unreadable.
    double serverCpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(xvfb_->pid()) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the command name, which is in parentheses and may hold spaces.
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            return 0;
        }
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double ticks = 0;
        // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i >= 12) {
                ticks += std::stod(field);
            }
        }
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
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
