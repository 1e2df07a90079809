// The model's screenshot as the computer session answers it, on a still
// 1920 x 1080 private X screen: the baseline thumbnail, the settle frames
// every 0.04 s until the screen counts as still, the capture fitted to
// 1280 x 720 and the JPEG in Base64. Beside it, in the same run, the capture
// and the encoding alone, which is what the wait for the screen adds to.
//
// And one click at the pointer through the acting road: the guard's reads,
// the XTest press held 45 ms, the settle frames (at least 160 ms of waiting
// by design), the fresh capture and its JPEG, the text around the press and
// on the screenshot read by Tesseract. Each stage's time comes from the
// session's own measure; `rest_ms` is the whole step less the two designed
// waits, which is what the work itself costs.

#include "computer/ComputerSession.h"
#include "platform/linux/X11DesktopInspection.h"
#include "platform/linux/tesseract/TesseractRecognizer.h"
#include "platform/linux/X11InputSynth.h"
#include "platform/linux/X11ScreenGrabber.h"
#include "platform/linux/X11SyntheticEvents.h"
#include "system/DesktopScreenSource.h"
#include "system/FrameEncoder.h"

#include "support/computer/FakeSeams.h"
#include "support/overlay/XvfbDisplay.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace nemi;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

QByteArray serverName;
std::shared_ptr<X11DesktopInspection> inspection;
std::shared_ptr<X11ScreenGrabber> grabber;
std::shared_ptr<X11SyntheticEvents> events;
// The press's hold and the settle's least wait (minWait, then stable frames).
constexpr double designedWaits = 0.045 + 0.16;

// The session's screen source, counting the thumbnails it is asked for.
class CountingScreen final : public ScreenSource {
public:
    explicit CountingScreen(std::shared_ptr<ScreenSource> screen)
        : screen_(std::move(screen))
    {
    }

    std::expected<QImage, CaptureFailure> capture(const CaptureRequest& request) override
    {
        if (!request.fresh) {
            ++thumbnails;
        }
        return screen_->capture(request);
    }

    QRegion ownWindows(std::int64_t display) override { return screen_->ownWindows(display); }

    std::atomic<int> thumbnails = 0;

private:
    std::shared_ptr<ScreenSource> screen_;
};

// Tesseract as the session's label reader uses it, counting its readings.
class CountingRecognizer final : public TextRecognizer {
public:
    std::optional<std::vector<OCRLine>> recognize(const QImage& image, Accuracy accuracy) override
    {
        ++(accuracy == Accuracy::accurate ? aroundPoints : wholePictures);
        return tesseract_.recognize(image, accuracy);
    }

    int aroundPoints = 0;
    int wholePictures = 0;

private:
    TesseractRecognizer tesseract_;
};

void BM_ScreenshotRoad(benchmark::State& state)
{
    test::FakeSeams seams;
    auto screen = std::make_shared<CountingScreen>(std::make_shared<DesktopScreenSource>(inspection, grabber));
    ComputerDependencies deps = seams.deps();
    deps.screen = screen;
    deps.desktop = std::make_shared<SystemDesktop>(inspection);
    deps.clock = std::make_shared<SystemClock>();
    seams.input->pointer = {960, 540};
    // A screenshot is judged like any step: the task's lease is taken as
    // given, as with computer use switched on, so no card waits.
    ComputerConfig config;
    config.startsTasksOnItsOwn = [] { return true; };
    ComputerSession session(std::move(deps), std::move(config));
    ToolCall call;
    call.id = QStringLiteral("shot");
    call.tool = QStringLiteral("computer");
    call.task = QStringLiteral("bench");
    call.args = JSONObject{{QStringLiteral("action"), JSONValue(QStringLiteral("screenshot"))}};
    const auto cancel = std::make_shared<CancelToken>();
    for (auto _ : state) {
        screen->thumbnails = 0;
        const ToolReply reply = session.process(ToolInvocation{call, {}, {}, false}, cancel);
        if (reply.code != ToolOutcome::ok || reply.settled != true) {
            state.SkipWithError("The screenshot did not settle.");
            return;
        }
        benchmark::DoNotOptimize(reply);
        // The baseline is one of them.
        state.counters["settleFrames"] = screen->thumbnails - 1;
        seams.runMain();
    }
}

void BM_CaptureAndEncodeOnly(benchmark::State& state)
{
    DesktopScreenSource source(inspection, grabber);
    const std::int64_t display = inspection->displays().front().display;
    for (auto _ : state) {
        const auto image = source.capture({display, 1280, 720, std::nullopt, true});
        std::optional<QString> text
            = image ? FrameEncoder::jpegBase64(*image, ScreenObserver::maxImageLength) : std::nullopt;
        if (!text) {
            state.SkipWithError("The capture failed.");
            return;
        }
        benchmark::DoNotOptimize(text);
    }
}

void BM_ClickAtThePointer(benchmark::State& state)
{
    test::FakeSeams seams;
    ComputerDependencies deps = seams.deps();
    const auto screen = std::make_shared<DesktopScreenSource>(inspection, grabber);
    deps.screen = screen;
    const auto recognizer = std::make_shared<CountingRecognizer>();
    deps.labels = std::make_shared<LabelReader>(screen, recognizer);
    deps.desktop = std::make_shared<SystemDesktop>(inspection);
    deps.input = std::make_shared<X11InputSynth>(events, [](std::uint16_t) { return std::nullopt; });
    deps.clock = std::make_shared<SystemClock>();
    deps.cat.reset();
    deps.activity.reset();
    std::map<QString, double> stages;
    ComputerConfig config;
    config.startsTasksOnItsOwn = [] { return true; };
    config.readsScreenText = state.range(0) != 0;
    const bool firstOfTask = state.range(1) != 0;
    // The bare screen has no app in front, which the guard refuses: it judges
    // every step in full, and the step then goes ahead as if allowed. A task
    // without a lease is first asked for one, as with an app in front, and
    // the lease is granted on its own: the step is judged in two rounds.
    config.judge = [](const ActionGuard& guard, const GuardInput& input) {
        if (!input.lease) {
            return GuardDecision{GuardVerdict::ask, RiskTier::t1, GuardScope::lease(), GuardReason::noLease};
        }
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
    // A first click before the timing: Tesseract loads its model at its first
    // reading, as the program does once, and a later click's task holds the
    // lease granted there.
    static_cast<void>(session->process(ToolInvocation{call, {}, {}, false}, cancel));
    seams.runMain();
    recognizer->aroundPoints = 0;
    recognizer->wholePictures = 0;
    std::map<QString, double> totals;
    double rest = 0;
    int tasks = 0;
    for (auto _ : state) {
        if (firstOfTask) {
            call.task = QStringLiteral("bench-%1").arg(++tasks);
        }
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
    // Text recognitions a step: around the pressed point, and of whole pictures.
    state.counters["reads_point"] = recognizer->aroundPoints / n;
    state.counters["reads_whole"] = recognizer->wholePictures / n;
}

// Each click the first of its task (its lease's round, then its own) or a
// later one (its own round); beside them the same steps judged without
// reading the screen's text, to show what the text recognition costs.
BENCHMARK(BM_ClickAtThePointer)
    ->ArgNames({"readsText", "firstOfTask"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly();

BENCHMARK(BM_ScreenshotRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_CaptureAndEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly();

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
    // than the rest: read it a few times before either side is timed.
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
