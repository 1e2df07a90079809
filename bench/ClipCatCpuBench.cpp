// CPU time the running overlay uses while a clip cat plays: the real overlay
// manager on a 1920x1080 private X screen, as the idle overlay measure runs
// it, but with the clip renderer drawing the cat from a tiny pack made by
// ffmpeg ("NEMI_PET_CLIPS"), its resting loop playing at the idle frame rate.
// Reported per second of wall time (cpu_per_wall: 0.05 is 5 % of one core),
// with the decode cache's peak bytes from the first decode on.

#include "OverlayBenchApp.h"

#include "overlay/FrameClock.h"
#include "overlay/OverlayManager.h"
#include "render/ClipCatRenderer.h"

#include "support/render/ClipOverlayEnvironment.h"
#include "support/render/TestClipPack.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

void BM_ClipCatCpu(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    test::TestClipPack pack;
    if (!pack.ok()) {
        state.SkipWithError("ffmpeg could not make the test pack");
        return;
    }
    qputenv("NEMI_PET_CLIPS", pack.folder().toUtf8());

    test::ClipOverlayEnvironment clips;
    OverlayManager overlay(clips.environment(), clips.settings);
    auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
    if (!cat) {
        state.SkipWithError("the clip renderer was not installed");
        return;
    }
    std::int64_t cachePeak = 0;
    QTimer cacheWatch;
    QObject::connect(&cacheWatch, &QTimer::timeout, [&] { cachePeak = std::max(cachePeak, cat->cache().total()); });
    cacheWatch.start(5);

    for (auto _ : state) {
        bench->settle();
        cacheWatch.setInterval(250);
        state.counters["cpu_per_wall"] = bench->cpuPerWallSecond(static_cast<int>(state.range(0)));
        state.counters["frame_rate"] = overlay.clock() ? overlay.clock()->rate() : 0;
        state.counters["cache_peak_bytes"] = static_cast<double>(cachePeak);
        state.counters["ready"] = cat->loadState() == ClipCatRenderer::LoadState::ready ? 1 : 0;
    }
}

BENCHMARK(BM_ClipCatCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
