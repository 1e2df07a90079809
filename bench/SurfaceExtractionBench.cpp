#include "core/pet/SurfaceExtractor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace nemi;

// Three screens side by side and 200 ordinary windows scattered over them in a
// fixed pattern, many overlapping, as on a busy desktop.
std::vector<ScreenDesc> screens()
{
    return {
        {1, {0, 0, 1440, 900}, {0, 0, 1440, 875}},
        {2, {1440, 0, 2560, 1440}, {1440, 0, 2560, 1415}},
        {3, {4000, 0, 1920, 1080}, {4000, 70, 1920, 985}},
    };
}

std::vector<WindowRecord> windows()
{
    std::vector<WindowRecord> result;
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t modulo) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>((state >> 33) % modulo);
    };
    for (std::int64_t i = 0; i < 200; ++i) {
        const double x = next(5700) - 100;
        const double y = next(1200);
        const double w = 150 + next(1200);
        const double h = 60 + next(700);
        result.push_back({1000 + i, {x, y, w, h}, i % 17 == 0 ? 3 : 0, 200 + i % 9, 1, QStringLiteral("App")});
    }
    return result;
}

void surfaceExtraction(benchmark::State& state)
{
    const auto screenList = screens();
    const auto windowList = windows();
    const std::set<std::int64_t> own = {1};
    std::size_t made = 0;
    for (auto _ : state) {
        auto surfaces = SurfaceExtractor::extract(windowList, screenList, 120, own);
        made = surfaces.size();
        benchmark::DoNotOptimize(surfaces);
    }
    state.counters["surfaces"] = static_cast<double>(made);
}
BENCHMARK(surfaceExtraction)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
