// CPU time the overlay's machinery uses while the cat idles: one overlay
// window over a 1920x1080 private X screen showing the placeholder box, the
// timer display link at the calm 30 frames a second, and each frame's pointer
// read, fixed 1/120 s engine steps, hit testing, frame-rate policy and
// governor. Reported per second of wall time (cpu_per_wall: 0.03 is 3 % of
// one core). The X server's own work, the window scan and a clip renderer are
// not part of it.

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

#include "support/overlay/XvfbDisplay.h"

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

    const std::vector<ScreenDesc> screens = ScreenMapping::screens();
    const std::vector<Surface> floors = SurfaceExtractor::floors(screens);
    const PetConfig config;
    PetEngine engine(config, Vec2{960, 0}, screens, 1);
    FixedStepper stepper(1.0 / 120, 0.25);
    const auto catFrame = [&] {
        const Vec2 feet = engine.snapshot().feet;
        return Rect{feet.x - config.catWidth / 2, feet.y, config.catWidth, config.catHeight};
    };
    Rect cat = catFrame();
    // What the placeholder box can show: turning on the spot, no walking.
    const MotionCapabilities capabilities{false, false, true, false, false, true, true};

    OverlayWindow window(QGuiApplication::primaryScreen());
    window.overlayView().setCatFrameGlobal(cat);
    window.orderFront();
    HitTesting hitTesting([&] { return cat; }, [&](bool ignores) { window.setIgnoresMouseEvents(ignores); },
        desktopPointerLocation, X11PointerMotion::open());
    FrameRateGovernor governor;
    std::unique_ptr<FrameClock> clock;
    clock = std::make_unique<FrameClock>(std::make_unique<TimerDisplayLink>(&window), [&](double now, double dt) {
        EngineInput input;
        input.pointer = desktopPointerLocation();
        input.capabilities = capabilities;
        input.hitRect = cat;
        input.seated = true;
        const StepPlan plan = stepper.advance(dt);
        for (std::int64_t k = 0; k < plan.count; ++k) {
            input.now = now - stepper.step() * static_cast<double>(plan.count - 1 - k);
            engine.step(stepper.step(), floors, screens, input);
        }
        cat = catFrame();
        window.overlayView().setCatFrameGlobal(cat);
        hitTesting.refresh(false);
        const PetSnapshot& snapshot = engine.snapshot();
        FrameRatePolicy::Inputs inputs;
        inputs.phase = snapshot.phase;
        inputs.locomotion = snapshot.locomotion;
        inputs.speed = snapshot.velocity.length();
        inputs.jumping = snapshot.jump.has_value();
        inputs.displayMaxRate = window.maxRefreshRate();
        clock->setRate(governor.update(FrameRatePolicy::rate(inputs), now));
    });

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
        state.counters["frame_rate"] = clock->rate();
    }
    clock->invalidate();
}

BENCHMARK(BM_OverlayIdleCpu)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
