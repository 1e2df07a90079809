// The desktop cat against the floor: the program's overlay with the built-in
// cat (nemi-overlay-host, the object graph of `nemi`) and a bare Xlib program
// showing the same decoded frames in a shaped window at the same rates
// (nemi-floor-cat), each on a 1920x1080 Xvfb of its own, in turn: Nemi, the
// floor, Nemi, the floor, ... Each run lets the program settle, then reads
// from /proc the CPU time of the program and of its X server over the run.
// Sitting, the floor replays what the program drew in the run before it (the
// rest life's idle clips, fades and all, at the times they were drawn), and
// a third run shows the resting loop alone, as the floor did before: Nemi,
// the replay, the loop, Nemi, ... Walking, the floor plays the walk loop.
// Reported per state (0 sitting, 1 walking) as medians over the pairs, in
// percent of one core, with the ratio Nemi / floor of program + X server
// taken pair by pair, also without the CPU time Nemi's clip decoding took
// (a resting cat decodes each clip it turns to the first time, so that cost
// ends once it has shown them all); Nemi's resident size at the end of its
// runs, and the bytes its decode cache holds (packed but the playing clip), and
// the most it held in any run;
// sitting, how often a second the program drew the cat and the resting
// loop changes its picture, and the ratios to the loop-only floor.
//
// Last in each pair, a Qt program that draws nothing and is only woken at
// the state's frame rate (nemi-toolkit-tick): the part of the program's cost
// that the toolkit's event loop takes before any frame's work, reported
// beside the floor's.
//
// The program's rest life and idle clips come from a seed of each pair's own,
// so that runs of two builds rest alike, pair by pair.
//
// Args: state, seconds per run, pairs. `--benchmark_filter=/1/` picks the
// walking state. The floor's own frames come from the program's decoder at
// the scale the overlay decodes at, facing right, with their place from the
// feet; nemi-floor-cat mirrors them itself.

#include "ProcessCpu.h"
#include "floor/FloorFrames.h"

#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "core/pet/CatSize.h"
#include "overlay/MotionTuning.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipDecoder.h"

#include "support/cats/BuiltMovieCodec.h"
#include "support/overlay/XvfbDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <numeric>
#include <thread>

#include <unistd.h>

namespace {

using namespace nemi;
using bench::cpuSeconds;
using bench::decodeSeconds;
using bench::threadTimes;
using bench::ThreadTimes;

constexpr double restingRate = 30;
constexpr double movingRate = 60;

// The decoder and the renderer need an application; nothing is shown.
void application()
{
    static int argc = 1;
    static char name[] = "nemi_bench_overlay_floor";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
}

std::string folderOf(const char* program)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(program)).toStdString();
}

// The built-in cat's clips as the overlay decodes and places them.
class BuiltInCat {
public:
    static Result<BuiltInCat> open()
    {
        const CodecClipDurationReader durations(test::builtMovieCodecs());
        auto library = ClipPackLoader(durations).openDirectory(QUrl::fromLocalFile(QStringLiteral(NEMI_BUILTIN_CAT_CLIPS)));
        if (!library) {
            return std::unexpected(library.error());
        }
        auto renderer = ClipCatRenderer::make(*library, height(CatSize::regular), backingScale,
            movieDecoder(test::builtMovieCodecs()), ClipCatRenderer::Loading::immediate);
        if (!renderer) {
            return failure(QStringLiteral("The built-in cat cannot be decoded."));
        }
        return BuiltInCat(std::move(*library), std::move(renderer));
    }

    const ClipLibrary& library() const { return m_library; }
    QString restClip() const { return m_renderer->playback().playing()->clip.name; }

    // The clip's decoded frames, each placed from the feet, and its rate.
    Result<floor::Clip> frames(const QString& name) const
    {
        const auto clip = std::find_if(m_library.clips().begin(), m_library.clips().end(),
            [&](const Clip& c) { return c.name == name; });
        if (clip == m_library.clips().end()) {
            return failure(QStringLiteral("The built-in cat has no ") + name + QLatin1Char('.'));
        }
        const DecodeResult decoded = decodeTwice(movieDecoder(test::builtMovieCodecs()), *clip, m_renderer->supply().clipScale());
        if (!decoded) {
            return std::unexpected(decoded.error());
        }
        const DecodedClip& frames = **decoded;
        // Decoded pixels from the feet: the crop's corner less the anchor, both
        // in decoded pixels, then at the backing scale.
        const double perSource = static_cast<double>(frames.pixelSize.width) / frames.sourceSize.width;
        const double toDevice = m_renderer->placement().pointsPerSourcePixel() / perSource * backingScale;
        floor::Clip out;
        out.fps = frames.fps;
        for (const QImage& image : frames.frames) {
            floor::Frame frame;
            frame.left = static_cast<std::int32_t>(
                std::lround((frames.crop.x - m_renderer->placement().anchor().x() * perSource) * toDevice));
            frame.top = static_cast<std::int32_t>(
                std::lround((frames.crop.y - m_renderer->placement().anchor().y() * perSource) * toDevice));
            frame.width = image.width();
            frame.height = image.height();
            frame.pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
            for (int y = 0; y < image.height(); ++y) {
                std::memcpy(frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * image.width(), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * 4);
            }
            out.frames.push_back(std::move(frame));
        }
        return out;
    }

private:
    static constexpr double backingScale = 1;

    BuiltInCat(ClipLibrary library, std::unique_ptr<ClipCatRenderer> renderer)
        : m_library(std::move(library))
        , m_renderer(std::move(renderer))
    {
    }

    ClipLibrary m_library;
    std::unique_ptr<ClipCatRenderer> m_renderer;
};

// The state's one clip played in turn: the resting loop, or the walk loop
// moving as the cat walks.
Result<floor::Clip> loopClip(const BuiltInCat& cat, bool walking)
{
    const QString name = walking ? QStringLiteral("loop-walk") : cat.restClip();
    auto out = cat.frames(name);
    if (!out) {
        return std::unexpected(out.error());
    }
    out->tickRate = static_cast<std::int32_t>(walking ? movingRate : restingRate);
    out->speed = walking ? MotionTuning::of(CatSize::regular, cat.library().packTuning(), {}).config.walkSpeed : 0;
    return out;
}

// What the program drew from the moment it was ready, as nemi-overlay-host
// --shown wrote it: the picture shown then, at 0, and every later drawing.
struct Replay {
    floor::Clip clip;
    // Drawings in the measured seconds.
    int drawn = 0;
};

Result<Replay> replayOf(const BuiltInCat& cat, const QString& shownFile, int seconds)
{
    QFile file(shownFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("The program wrote no shown pictures."));
    }
    struct Drawing {
        double at;
        QString clip;
        int frame;
        bool mirrored;
    };
    std::vector<Drawing> drawings;
    std::optional<double> ready;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() == 2 && words[0] == "ready") {
            ready = words[1].toDouble();
        } else if (words.size() == 4 && !ready) {
            drawings.assign(1, {0, QString::fromUtf8(words[1]), words[2].toInt(), words[3] == "1"});
        } else if (words.size() == 4) {
            drawings.push_back({words[0].toDouble() - *ready, QString::fromUtf8(words[1]), words[2].toInt(), words[3] == "1"});
        }
    }
    if (!ready || drawings.empty()) {
        return failure(QStringLiteral("The program showed nothing once ready."));
    }
    Replay replay;
    replay.clip.tickRate = static_cast<std::int32_t>(restingRate);
    std::map<QString, floor::Clip> decoded;
    std::map<std::pair<QString, int>, std::int32_t> index;
    for (const Drawing& drawing : drawings) {
        if (drawing.at > 0 && drawing.at <= seconds) {
            ++replay.drawn;
        }
        auto clip = decoded.find(drawing.clip);
        if (clip == decoded.end()) {
            auto frames = cat.frames(drawing.clip);
            if (!frames) {
                return std::unexpected(frames.error());
            }
            clip = decoded.emplace(drawing.clip, std::move(*frames)).first;
        }
        if (drawing.frame < 0 || static_cast<std::size_t>(drawing.frame) >= clip->second.frames.size()) {
            return failure(QStringLiteral("The program showed a frame its clip does not have."));
        }
        auto [at, added] = index.try_emplace({drawing.clip, drawing.frame}, static_cast<std::int32_t>(replay.clip.frames.size()));
        if (added) {
            replay.clip.frames.push_back(clip->second.frames[static_cast<std::size_t>(drawing.frame)]);
        }
        replay.clip.shows.push_back({std::max(drawing.at, 0.0), at->second, drawing.mirrored ? 1 : 0});
    }
    return replay;
}

// Whether the process still runs (not gone, not a zombie).
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos || line.size() < line.rfind(')') + 3) {
        return false;
    }
    return line[line.rfind(')') + 2] != 'Z';
}

double residentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024;
        }
    }
    return 0;
}

struct Run {
    double app = 0;
    // Of the app's share, what decoding clips took (the clips a resting cat
    // turns to are decoded the first time it does, well into the measure),
    // with the lanes of each decode and the decoder's unloading.
    double decode = 0;
    double server = 0;
    double rss = 0;
    double cacheBytes = 0;
    double cachePeakBytes = 0;
    bool ok = false;
    std::string why;

    // The program and its X server together.
    double total() const { return app + server; }
    // The same without the clips decoded meanwhile.
    double settled() const { return total() - decode; }
};

// A cost as a multiple of a floor run's program and X server together.
double against(double cost, const Run& floor)
{
    return cost / std::max(floor.total(), 1e-6);
}

// Starts the X server and the program on it, lets it settle, and measures.
Run measure(const std::vector<std::string>& command, int seconds, const QString& report)
{
    Run run;
    auto xvfb = test::XvfbDisplay::start(1920, 1080);
    if (!xvfb) {
        run.why = xvfb.error().message.toStdString();
        return run;
    }
    QTemporaryDir home;
    const std::string display = (*xvfb)->name().toStdString();
    std::vector<std::string> environment{"DISPLAY=" + display, "HOME=" + home.path().toStdString(),
        "XDG_RUNTIME_DIR=" + home.path().toStdString(), "XDG_CONFIG_HOME=" + home.filePath(QStringLiteral("config")).toStdString(),
        "XDG_DATA_HOME=" + home.filePath(QStringLiteral("data")).toStdString(),
        std::string("NEMI_PET_CLIPS=") + NEMI_BUILTIN_CAT_CLIPS, "PATH=" + qEnvironmentVariable("PATH").toStdString()};
    auto program = test::ChildProcess::startReporting(command, environment, std::chrono::minutes(2));
    if (!program) {
        run.why = program.error().message.toStdString();
        return run;
    }
    const pid_t app = (*program)->pid();
    const pid_t server = (*xvfb)->pid();
    const double app0 = cpuSeconds(app);
    const ThreadTimes threads0 = threadTimes(app);
    const double server0 = cpuSeconds(server);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!running(app)) {
        run.why = "The measured program stopped before its run ended: " + command.front();
        return run;
    }
    const double appSeconds = cpuSeconds(app) - app0;
    run.app = 100 * appSeconds / wall;
    run.decode = 100 * decodeSeconds(threads0, threadTimes(app), appSeconds) / wall;
    run.server = 100 * (cpuSeconds(server) - server0) / wall;
    run.rss = residentMegabytes(app);
    if (!report.isEmpty()) {
        QFile bytes(report);
        if (bytes.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> words = bytes.readAll().simplified().split(' ');
            run.cacheBytes = words.value(0).toDouble();
            run.cachePeakBytes = words.value(1).toDouble();
        }
    }
    run.ok = true;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void BM_OverlayAgainstFloor(benchmark::State& state)
{
    application();
    const bool walking = state.range(0) == 1;
    const int seconds = static_cast<int>(state.range(1));
    const int pairs = static_cast<int>(state.range(2));

    QTemporaryDir work;
    const Result<BuiltInCat> cat = BuiltInCat::open();
    if (!cat) {
        state.SkipWithError(cat.error().message.toStdString().c_str());
        return;
    }
    const Result<floor::Clip> loop = loopClip(*cat, walking);
    if (!loop) {
        state.SkipWithError(loop.error().message.toStdString().c_str());
        return;
    }
    const std::string loopFrames = work.filePath(QStringLiteral("loop")).toStdString();
    const std::string replayFrames = work.filePath(QStringLiteral("replay")).toStdString();
    const QString report = work.filePath(QStringLiteral("cache"));
    const QString shown = work.filePath(QStringLiteral("shown"));
    if (!floor::write(loopFrames, *loop)) {
        state.SkipWithError("The floor's frames cannot be written.");
        return;
    }
    std::vector<std::string> nemi{folderOf("nemi-overlay-host"), "--ready-fd", "{fd}", "--report", report.toStdString()};
    if (walking) {
        nemi.push_back("--walk");
    } else {
        nemi.insert(nemi.end(), {"--shown", shown.toStdString()});
    }
    const std::vector<std::string> looping{folderOf("nemi-floor-cat"), loopFrames, "--ready-fd", "{fd}"};
    const std::vector<std::string> replaying{folderOf("nemi-floor-cat"), replayFrames, "--ready-fd", "{fd}"};
    const std::vector<std::string> ticking{folderOf("nemi-toolkit-tick"), walking ? "60" : "30", "--ready-fd", "{fd}"};
    // The loop's own changes a second, as the looping floor sends them.
    double loopChanges = 0;
    for (std::size_t i = 0; i < loop->frames.size(); ++i) {
        const floor::Frame& a = loop->frames[i];
        const floor::Frame& b = loop->frames[(i + 1) % loop->frames.size()];
        loopChanges += a.pixels != b.pixels || a.left != b.left || a.top != b.top ? 1 : 0;
    }
    loopChanges *= loop->fps / static_cast<double>(loop->frames.size());

    for (auto _ : state) {
        std::vector<double> nemiApp, nemiServer, floorApp, floorServer, ratios, rss, cache, decode, settled, peak,
            drawn, loopApp, loopServer, loopRatios, loopSettled, toolkitApp, toolkitServer, toolkitRatios;
        for (int pair = 0; pair < pairs; ++pair) {
            // Each pair's own rest life, the same in every run of the bench.
            std::vector<std::string> seeded = nemi;
            seeded.insert(seeded.end(), {"--seed", std::to_string(pair + 1)});
            const Run a = measure(seeded, seconds, report);
            if (!a.ok) {
                state.SkipWithError(a.why.c_str());
                return;
            }
            // Sitting, the floor replays what this run of the program drew;
            // walking, it plays the walk loop as the cat walks.
            const Run b = [&] {
                if (walking) {
                    return measure(looping, seconds, {});
                }
                Result<Replay> replay = replayOf(*cat, shown, seconds);
                if (!replay || !floor::write(replayFrames, replay->clip)) {
                    Run failed;
                    failed.why = replay ? "The floor's frames cannot be written." : replay.error().message.toStdString();
                    return failed;
                }
                drawn.push_back(replay->drawn / static_cast<double>(seconds));
                return measure(replaying, seconds, {});
            }();
            if (!b.ok) {
                state.SkipWithError(b.why.c_str());
                return;
            }
            nemiApp.push_back(a.app);
            nemiServer.push_back(a.server);
            floorApp.push_back(b.app);
            floorServer.push_back(b.server);
            ratios.push_back(against(a.total(), b));
            decode.push_back(a.decode);
            settled.push_back(against(a.settled(), b));
            rss.push_back(a.rss);
            cache.push_back(a.cacheBytes);
            peak.push_back(a.cachePeakBytes);
            if (!walking) {
                // The floor as it was before it replayed: the resting loop
                // alone, fewer drawings than the program made.
                const Run c = measure(looping, seconds, {});
                if (!c.ok) {
                    state.SkipWithError(c.why.c_str());
                    return;
                }
                loopApp.push_back(c.app);
                loopServer.push_back(c.server);
                loopRatios.push_back(against(a.total(), c));
                loopSettled.push_back(against(a.settled(), c));
            }
            const Run toolkit = measure(ticking, seconds, {});
            if (!toolkit.ok) {
                state.SkipWithError(toolkit.why.c_str());
                return;
            }
            toolkitApp.push_back(toolkit.app);
            toolkitServer.push_back(toolkit.server);
            toolkitRatios.push_back(against(toolkit.total(), b));
        }
        state.counters["nemi_app_pct"] = median(nemiApp);
        state.counters["nemi_xvfb_pct"] = median(nemiServer);
        state.counters["floor_app_pct"] = median(floorApp);
        state.counters["floor_xvfb_pct"] = median(floorServer);
        state.counters["ratio"] = median(ratios);
        state.counters["nemi_decode_pct"] = median(decode);
        state.counters["ratio_without_decodes"] = median(settled);
        state.counters["nemi_rss_mb"] = median(rss);
        state.counters["cache_mb"] = median(cache) / (1024 * 1024);
        state.counters["toolkit_app_pct"] = median(toolkitApp);
        state.counters["toolkit_xvfb_pct"] = median(toolkitServer);
        state.counters["toolkit_ratio_to_floor"] = median(toolkitRatios);
        state.counters["cache_peak_mb"] = *std::max_element(peak.begin(), peak.end()) / (1024 * 1024);
        if (!walking) {
            state.counters["nemi_drawn_per_s"] = median(drawn);
            state.counters["loop_changes_per_s"] = loopChanges;
            state.counters["loop_floor_app_pct"] = median(loopApp);
            state.counters["loop_floor_xvfb_pct"] = median(loopServer);
            state.counters["ratio_to_loop_floor"] = median(loopRatios);
            state.counters["ratio_to_loop_floor_without_decodes"] = median(loopSettled);
        }
    }
}

BENCHMARK(BM_OverlayAgainstFloor)
    ->Args({0, 5, 1})
    ->Args({1, 5, 1})
    ->Args({0, 60, 3})
    ->Args({1, 60, 3})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
