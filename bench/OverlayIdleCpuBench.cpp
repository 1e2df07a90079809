// CPU time the running overlay uses while the cat idles: the real overlay
// manager on a 1920x1080 private X screen, with its own frame clock, pointer,
// hit testing, window scans and the placeholder box, settled to its idle frame
// rate. Reported per second of wall time (cpu_per_wall: 0.03 is 3 % of one
// core). The X server's own work is not part of it.

#include "overlay/FrameClock.h"
#include "overlay/OverlayManager.h"

#include "support/overlay/XvfbDisplay.h"
#include "support/platform/MemorySettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace nemi;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_OverlayIdleCpu(benchmark::State& state)
{
    auto xvfb = test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        state.SkipWithError(xvfb.error().message.toStdString().c_str());
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", (*xvfb)->name().toLocal8Bit());
    int argc = 1;
    char name[] = "nemi_bench_overlay_idle";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    MemorySettingsStore settings;
    OverlayManager overlay({}, settings);

    for (auto _ : state) {
        // Let the rate settle to the idle one before measuring.
        QTimer::singleShot(1500, &app, &QApplication::quit);
        app.exec();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(static_cast<int>(state.range(0)) * 1000, &app, &QApplication::quit);
        app.exec();
        const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["cpu_per_wall"] = (processCpuSeconds() - cpuBefore) / wallSeconds;
        state.counters["frame_rate"] = overlay.clock() ? overlay.clock()->rate() : 0;
    }
}

BENCHMARK(BM_OverlayIdleCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
