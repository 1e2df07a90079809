// CPU time the overlay uses while a clip cat plays: the idle overlay's
// machinery (one overlay window over a 1920x1080 private X screen, the timer
// display link at the rate the frame-rate policy gives, fixed engine steps,
// hit testing) with the clip renderer drawing the cat from a tiny pack made
// by ffmpeg, its resting loop playing. Reported per second of wall time
// (cpu_per_wall: 0.05 is 5 % of one core), with the decode cache's peak
// bytes over the load and the run.

#include "cats/ClipPackLoader.h"
#include "cats/FfmpegClipDurationReader.h"
#include "core/pet/FixedStepper.h"
#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"
#include "overlay/DesktopPointer.h"
#include "overlay/FrameClock.h"
#include "overlay/FrameRateGovernor.h"
#include "overlay/FrameRatePolicy.h"
#include "overlay/HitTesting.h"
#include "overlay/OverlayView.h"
#include "overlay/OverlayWindow.h"
#include "overlay/ScreenMapping.h"
#include "overlay/TimerDisplayLink.h"
#include "overlay/linux/X11PointerMotion.h"
#include "render/ClipCatRenderer.h"

#include "support/overlay/XvfbDisplay.h"
#include "support/render/TestClipPack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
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
    FfmpegClipDurationReader durations;
    const auto library = ClipPackLoader(durations).openDirectory(QUrl::fromLocalFile(pack.folder()));
    if (!pack.ok() || !library) {
        state.SkipWithError("the test pack could not be made");
        return;
    }

    const std::vector<ScreenDesc> screens = ScreenMapping::screens();
    const std::vector<Surface> floors = SurfaceExtractor::floors(screens);
    const PetConfig config;
    PetEngine engine(config, Vec2{960, 0}, screens, 1);
    FixedStepper stepper(1.0 / 120, 0.25);
    OverlayWindow window(QGuiApplication::primaryScreen());
    window.orderFront();

    auto cat = ClipCatRenderer::make(*library, 132, window.devicePixelRatioF(), movieDecoder(),
                                     ClipCatRenderer::Loading::background);
    std::int64_t peakCache = 0;
    while (cat->loadState() != ClipCatRenderer::LoadState::ready && cat->loadState() != ClipCatRenderer::LoadState::failed) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        peakCache = std::max(peakCache, cat->cache().total());
    }
    if (cat->loadState() == ClipCatRenderer::LoadState::failed) {
        state.SkipWithError("the test pack could not be decoded");
        return;
    }
    cat->attach(window.overlayView());

    Rect hitbox = cat->globalHitbox(engine.snapshot().feet);
    const MotionCapabilities capabilities{false, false, true, false, false, true, true};
    HitTesting hitTesting([&] { return hitbox; }, [&](bool ignores) { window.setIgnoresMouseEvents(ignores); },
        desktopPointerLocation, X11PointerMotion::open());
    FrameRateGovernor governor;
    std::unique_ptr<FrameClock> clock;
    clock = std::make_unique<FrameClock>(std::make_unique<TimerDisplayLink>(&window), [&](double now, double dt) {
        EngineInput input;
        input.pointer = desktopPointerLocation();
        input.capabilities = capabilities;
        input.hitRect = hitbox;
        input.seated = cat->showsSeated();
        const StepPlan plan = stepper.advance(dt);
        for (std::int64_t k = 0; k < plan.count; ++k) {
            input.now = now - stepper.step() * static_cast<double>(plan.count - 1 - k);
            engine.step(stepper.step(), floors, screens, input);
        }
        const PetSnapshot& snapshot = engine.snapshot();
        hitbox = cat->globalHitbox(snapshot.feet);
        const QPointF feet = window.overlayView().toView(snapshot.feet);
        CatMotion motion;
        motion.velocity = snapshot.velocity;
        cat->show(AnimationName::idle, snapshot.facing, feet, motion, RequestClass::calm);
        cat->advance(dt);
        peakCache = std::max(peakCache, cat->cache().total());
        hitTesting.refresh(false);
        FrameRatePolicy::Inputs inputs;
        inputs.phase = snapshot.phase;
        inputs.locomotion = snapshot.locomotion;
        inputs.speed = snapshot.velocity.length();
        inputs.jumping = snapshot.jump.has_value();
        inputs.displayMaxRate = window.maxRefreshRate();
        clock->setRate(governor.update(FrameRatePolicy::rate(inputs), now));
    });

    for (auto _ : state) {
        QTimer::singleShot(1500, &app, &QApplication::quit);
        app.exec();
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(static_cast<int>(state.range(0)) * 1000, &app, &QApplication::quit);
        app.exec();
        const double wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.counters["cpu_per_wall"] = (processCpuSeconds() - cpuBefore) / wallSeconds;
        state.counters["frame_rate"] = clock->rate();
        state.counters["cache_peak_bytes"] = static_cast<double>(peakCache);
    }
    clock->invalidate();
    cat->detach();
}

BENCHMARK(BM_ClipCatCpu)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
