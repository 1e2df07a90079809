// CPU time the running overlay uses while a clip cat plays: the real overlay
// manager on a 1920x1080 private X screen, as the idle overlay measure runs
// it, but with the clip renderer drawing the cat from a tiny pack made by
// ffmpeg ("NEMI_PET_CLIPS"), its resting loop playing at the idle frame rate.
// Reported per second of wall time (cpu_per_wall: 0.05 is 5 % of one core),
// with the decode cache's peak bytes from the first decode on.

#include "cats/CatStore.h"
#include "cats/FfmpegClipDurationReader.h"
#include "overlay/FrameClock.h"
#include "overlay/OverlayManager.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipRendererFactory.h"

#include "support/cats/FakeCatDownloader.h"
#include "support/overlay/XvfbDisplay.h"
#include "support/platform/FakeMotionSettings.h"
#include "support/platform/MemorySettingsStore.h"
#include "support/render/TestClipPack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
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

void BM_ClipCatCpu(benchmark::State& state)
{
    auto xvfb = test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        state.SkipWithError(xvfb.error().message.toStdString().c_str());
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", (*xvfb)->name().toLocal8Bit());
    int argc = 1;
    char name[] = "nemi_bench_clip_cat";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TestClipPack pack;
    if (!pack.ok()) {
        state.SkipWithError("ffmpeg could not make the test pack");
        return;
    }
    qputenv("NEMI_PET_CLIPS", pack.folder().toUtf8());

    QTemporaryDir roots;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    CatStore store(QUrl::fromLocalFile(roots.filePath(QStringLiteral("bundle"))),
                   QUrl::fromLocalFile(roots.filePath(QStringLiteral("user"))), settings, downloader);
    const FfmpegClipDurationReader durations;
    const test::FakeReducedMotion reducedMotion;
    OverlayManager::Environment environment;
    environment.catStore = &store;
    environment.makeRenderer = clipRendererFactory(durations, reducedMotion);
    OverlayManager overlay(std::move(environment), settings);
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
        // Let the clips load and the rate settle to the idle one before measuring.
        QTimer::singleShot(1500, &app, &QApplication::quit);
        app.exec();
        cacheWatch.setInterval(250);
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(static_cast<int>(state.range(0)) * 1000, &app, &QApplication::quit);
        app.exec();
        const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["cpu_per_wall"] = (processCpuSeconds() - cpuBefore) / wallSeconds;
        state.counters["frame_rate"] = overlay.clock() ? overlay.clock()->rate() : 0;
        state.counters["cache_peak_bytes"] = static_cast<double>(cachePeak);
        state.counters["ready"] = cat->loadState() == ClipCatRenderer::LoadState::ready ? 1 : 0;
    }
}

BENCHMARK(BM_ClipCatCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
