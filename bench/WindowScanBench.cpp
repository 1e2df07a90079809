// One window scan of a desktop with 50 application windows, on a private
// 1920x1080 X screen: reading the list and its properties over the scan's own
// connection, then turning it into surfaces and covered screens. Arg 0 reads
// the root window's children (no window manager); arg 1 the EWMH stacking
// list with frame extents. The time includes the X server's replies.

#include "overlay/WindowSurfaceProvider.h"
#include "platform/linux/X11WindowList.h"

#include "support/overlay/ForeignWindows.h"
#include "support/overlay/XvfbDisplay.h"

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

constexpr int windowCount = 50;

void BM_WindowScan(benchmark::State& state)
{
    auto xvfb = test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        state.SkipWithError(xvfb.error().message.toStdString().c_str());
        return;
    }
    const QByteArray name = (*xvfb)->name().toLocal8Bit();
    test::ForeignWindows others(name);
    auto list = X11WindowList::open(name);
    if (!others.isOpen() || !list) {
        state.SkipWithError("The private X server cannot be reached.");
        return;
    }
    std::vector<unsigned long> stack;
    for (int i = 0; i < windowCount; ++i) {
        // Overlapping windows of assorted sizes over the whole screen.
        const QRect geometry(37 * i % 1500, 53 * i % 800, 300 + 13 * i % 400, 200 + 7 * i % 250);
        stack.push_back(others.create(geometry, {.className = "Editor"}));
        others.setCardinals(stack.back(), "_NET_FRAME_EXTENTS", {1, 1, 28, 1});
    }
    if (state.range(0) == 1) {
        others.setStacking(stack);
    }
    const std::vector<ScreenDesc> screens{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1050}}};

    for (auto _ : state) {
        WindowPoll poll = WindowSurfaceProvider::poll(list->windows(1080), screens, 56, 0);
        benchmark::DoNotOptimize(poll);
        if (poll.windows.size() != windowCount) {
            state.SkipWithError("The scan did not find every window.");
            return;
        }
    }
}

BENCHMARK(BM_WindowScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
