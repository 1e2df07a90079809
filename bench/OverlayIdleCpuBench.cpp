// CPU time the running overlay uses while the cat idles: the real overlay
// manager on a 1920x1080 private X screen, with its own frame clock, pointer,
// hit testing, window scans and the placeholder box, settled to its idle frame
// rate. Reported per second of wall time (cpu_per_wall: 0.03 is 3 % of one
// core), with the X server's beside it (xvfb_cpu_per_wall).

#include "OverlayBenchApp.h"

#include "overlay/FrameClock.h"
#include "overlay/OverlayManager.h"

#include "support/overlayenv/OverlayDefaults.h"
#include "support/platform/MemorySettingsStore.h"

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

void BM_OverlayIdleCpu(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_overlay_idle");
    if (!bench) {
        return;
    }
    MemorySettingsStore settings;
    test::OverlayDefaults defaults;
    OverlayManager overlay(defaults.fill({}), settings);

    for (auto _ : state) {
        bench->settle();
        bench::OverlayBenchApp::report(state, bench->cpuPerWallSecond(static_cast<int>(state.range(0))));
        state.counters["frame_rate"] = overlay.clock() ? overlay.clock()->rate() : 0;
    }
}

BENCHMARK(BM_OverlayIdleCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
