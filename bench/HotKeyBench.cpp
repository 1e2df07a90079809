// From a kill chord typed on the keyboard to its immediate closure, on a
// private X screen: XTest presses Ctrl+Alt+Super+period and the loop spins
// until the hot keys' thread has run the closure. Beside it, the baseline: one
// XTest key press and release with a round trip to the server, which every
// chord pays too.

#include "platform/linux/X11GlobalHotKeys.h"

#include "support/overlay/XvfbDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <initializer_list>

namespace {

using namespace nemi;

void tap(Display* display, std::initializer_list<KeySym> keys)
{
    for (const KeySym key : keys) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    }
    XSync(display, False);
}

void BM_Hotkey(benchmark::State& state)
{
    auto xvfb = test::XvfbDisplay::start(640, 480);
    if (!xvfb) {
        state.SkipWithError(xvfb.error().message.toStdString().c_str());
        return;
    }
    const QByteArray name = (*xvfb)->name().toLocal8Bit();
    Display* keyboard = XOpenDisplay(name.constData());
    auto keys = X11GlobalHotKeys::open(name);
    std::atomic<int> runs = 0;
    if (!keyboard || !keys
        || !keys->grab({GlobalHotKeys::periodKey,
                           GlobalHotKeys::controlMask | GlobalHotKeys::optionMask | GlobalHotKeys::commandMask, true},
            [&](std::uint32_t) { ++runs; })) {
        state.SkipWithError("The private X server cannot be reached.");
        return;
    }
    const bool chord = state.range(0) == 1;
    for (auto _ : state) {
        if (chord) {
            const int before = runs;
            tap(keyboard, {XK_Control_L, XK_Alt_L, XK_Super_L, XK_period});
            while (runs == before) {
            }
        } else {
            tap(keyboard, {XK_a});
        }
    }
    XCloseDisplay(keyboard);
}

// Arg 0: one key and a round trip (baseline); arg 1: chord to closure.
BENCHMARK(BM_Hotkey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
