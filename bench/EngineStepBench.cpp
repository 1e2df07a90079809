#include "core/pet/PetEngine.h"
#include "core/pet/SurfaceExtractor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace nemi;

const std::vector<ScreenDesc> screens = {
    {1, {0, 0, 1440, 900}, {0, 0, 1440, 875}},
    {2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}},
};

// The floors of the two screens plus 28 window tops.
std::vector<Surface> desktopSurfaces()
{
    std::vector<Surface> surfaces = SurfaceExtractor::floors(screens);
    for (std::int64_t i = 0; surfaces.size() < 30; ++i) {
        const double x0 = static_cast<double>((i * 211) % 3000);
        surfaces.push_back({QString::number(100 + i) + QStringLiteral("-0"), 100 + i,
            150 + static_cast<double>((i * 97) % 700), x0, x0 + 200 + static_cast<double>((i * 53) % 400)});
    }
    return surfaces;
}

void runSteps(benchmark::State& state, PetEngine& engine, const std::vector<Surface>& surfaces = desktopSurfaces())
{
    EngineInput input;
    input.pointer = Vec2{2000, 600};
    input.capabilities = MotionCapabilities{.canWalk = true,
        .canRun = true,
        .canTurn = true,
        .canJump = true,
        .hasSideView = true,
        .turnsInPlace = true};
    double now = 0;
    for (auto _ : state) {
        now += 1.0 / 120;
        input.now = now;
        benchmark::DoNotOptimize(engine.step(1.0 / 120, surfaces, screens, input));
    }
    state.counters["x"] = engine.snapshot().feet.x;
}

// A cat that walks back and forth along the floor for as long as the benchmark runs.
void engineStep(benchmark::State& state)
{
    PetEngine engine(PetConfig{}, {800, 0}, screens, 1);
    engine.forcePersonality(PersonalityState::walk, 0, 1e12);
    runSteps(state, engine);
}
BENCHMARK(engineStep)->Unit(benchmark::kMicrosecond);

// A roaming cat: the scheduler chooses, wanders, chases the pointer and jumps.
void engineStepRoaming(benchmark::State& state)
{
    PetConfig config;
    config.roams = true;
    PetEngine engine(config, {800, 0}, screens, 1);
    runSteps(state, engine);
}
BENCHMARK(engineStepRoaming)->Unit(benchmark::kMicrosecond);

// A cat left alone on the floors of its screens, as the desktop shows it most of the time.
void engineStepResting(benchmark::State& state)
{
    PetEngine engine(PetConfig{}, {800, 0}, screens, 1);
    runSteps(state, engine, SurfaceExtractor::floors(screens));
}
BENCHMARK(engineStepResting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
