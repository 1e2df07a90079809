// One click at the pointer as the computer session runs it on a still
// 1920 x 1080 private X screen: the guard's reads, the XTest press held
// 45 ms, the settle frames (at least 160 ms of waiting by design), the fresh
// capture fitted to 1280 x 720 and its JPEG, the text around the press and
// on the screenshot read by Tesseract. Each stage's time is read from
// the session's own measure, and `rest_ms` is the whole step less the two
// designed waits, which is what the work itself costs.

#include "computer/ComputerSession.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/X11InputSynth.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "platform/linux/TesseractRecognizer.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "system/DesktopScreenSource.h"

#include "support/computer/FakeSeams.h"
#include "support/overlay/XvfbDisplay.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using namespace nemi;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
// The press's hold and the settle's least wait (minWait, then stable frames).
constexpr double designedWaits = 0.045 + 0.16;

QByteArray serverName;
std::shared_ptr<X11DesktopInspection> inspection;
std::shared_ptr<X11ScreenGrabber> grabber;
std::shared_ptr<X11SyntheticEvents> events;

void BM_ClickAtThePointer(benchmark::State& state)
{
    test::FakeSeams seams;
    ComputerDependencies deps = seams.deps();
    const auto screen = std::make_shared<DesktopScreenSource>(inspection, grabber);
    deps.screen = screen;
    deps.labels = std::make_shared<LabelReader>(screen, std::make_shared<TesseractRecognizer>());
    deps.desktop = std::make_shared<SystemDesktop>(inspection);
    deps.input = std::make_shared<X11InputSynth>(events, [](std::uint16_t) { return std::nullopt; });
    deps.clock = std::make_shared<SystemClock>();
    deps.cat.reset();
    deps.activity.reset();
    std::map<QString, double> stages;
    ComputerConfig config;
    config.startsTasksOnItsOwn = [] { return true; };
    config.readsScreenText = state.range(0) != 0;
    // The bare screen has no app in front, which the guard refuses: it judges
    // every step in full, and the step then goes ahead as if allowed.
    config.judge = [](const ActionGuard& guard, const GuardInput& input) {
        GuardDecision decision = guard.evaluate(input);
        if (decision.verdict == GuardVerdict::block) {
            decision = GuardDecision{GuardVerdict::allow, RiskTier::t0, GuardScope::none(), GuardReason::navigation};
        }
        return decision;
    };
    config.measure = [&stages](const QString& stage, double seconds) { stages[stage] += seconds; };
    auto session = std::make_shared<ComputerSession>(std::move(deps), std::move(config));
    ToolCall call;
    call.id = QStringLiteral("click");
    call.tool = QStringLiteral("computer");
    call.task = QStringLiteral("bench");
    call.args = JSONObject{{QStringLiteral("action"), JSONValue(QStringLiteral("left_click"))}};
    const auto cancel = std::make_shared<CancelToken>();
    std::map<QString, double> totals;
    double rest = 0;
    for (auto _ : state) {
        stages.clear();
        const auto began = std::chrono::steady_clock::now();
        const ToolReply reply = session->process(ToolInvocation{call, {}, {}, false}, cancel);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (reply.code != ToolOutcome::ok || !reply.image) {
            state.SkipWithError(qPrintable(QStringLiteral("The click failed: ") + reply.output));
            return;
        }
        benchmark::DoNotOptimize(reply);
        for (const auto& [stage, seconds] : stages) {
            totals[stage] += seconds;
        }
        rest += took - designedWaits;
        seams.runMain();
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto& [stage, seconds] : totals) {
        state.counters[(stage + QStringLiteral("_ms")).toStdString()] = 1000 * seconds / n;
    }
    state.counters["rest_ms"] = 1000 * rest / n;
}

// Beside it, the same step judged without reading the screen's text, to show
// what the text recognition costs.
BENCHMARK(BM_ClickAtThePointer)->ArgName("readsText")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    auto xvfb = test::XvfbDisplay::start(screenWidth, screenHeight);
    if (!xvfb) {
        std::fprintf(stderr, "%s\n", xvfb.error().message.toLocal8Bit().constData());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    serverName = (*xvfb)->name().toLocal8Bit();
    inspection = X11DesktopInspection::open(serverName, nullptr);
    grabber = X11ScreenGrabber::open(serverName);
    events = X11SyntheticEvents::open(serverName);
    if (!inspection || !grabber || !events) {
        std::fprintf(stderr, "The private X server cannot be reached.\n");
        return 1;
    }
    // The server's first reads of its new framebuffer are many times slower
    // than the rest: read it a few times before the step is timed.
    DesktopScreenSource warming(inspection, grabber);
    const std::int64_t display = inspection->displays().front().display;
    for (int i = 0; i < 5; ++i) {
        static_cast<void>(warming.capture({display, screenWidth, screenHeight, std::nullopt, true}));
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    events.reset();
    inspection.reset();
    grabber.reset();
    return 0;
}
