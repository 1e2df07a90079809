// Decoding a clip (scaling, premultiplying, measuring and cropping every
// frame) against FFmpeg decoding the same movie to raw frames and nothing
// else, in one run. The clip is 2 seconds of 512 × 512 with alpha at 30 fps,
// decoded at scale 0.5; the target is at most 3 times FFmpeg's own time.
//
// Then the turn of one decoded frame into BGRA alone, on one thread, for
// frames whose rows are no multiple of swscale's blocks: the step that gives
// swscale its padded buffer.
//
// Then the built-in cat's own clips, decoded at the scale the desktop cat
// decodes them at, in CPU time of the whole process (the decode's lanes
// count): each clip on its own with the decoder module held, and the burst
// of a resting cat turning from sitting to the sphinx pose, which loads the
// module, decodes the clips that turn needs and unloads the module again.

#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/decoding/DecodedClip.h"
#include "cats/decoding/MovieCodec.h"
#include "cats/decoding/MovieCodecModule.h"
#include "core/pet/CatSize.h"
#include "render/ClipCatRenderer.h"
#include "render/ClipDecoder.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/platform/ManualTimers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// A body that moves and changes colour, on a transparent ground.
const char* const kGraph =
    "color=c=black:s=512x512:r=30:d=2,format=rgba,"
    "geq=r='X/2':g='Y/2':b='N*4':a='if(lt(hypot(X-(128+N*4),Y-256),120),255,0)'";

// The frames converted alone: 200 × 400 is the stacked H.264 whose frames
// swscale wrote past the end of an unpadded buffer.
const char* const kOddGraph =
    "color=c=black:s=%1x%2:r=30:d=0.1,format=rgba,geq=r='X':g='Y/2':b='128':a='if(lt(X,Y),255,0)'";

const std::map<int, const char*> kEncoders{
    {0, "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le"},
    {1, "-c:v libvpx-vp9 -pix_fmt yuva420p -auto-alt-ref 0 -b:v 2M"},
    {2, "-c:v libx264 -pix_fmt yuv420p"},
    {3, "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le"},
    {4, "-c:v libvpx-vp9 -pix_fmt yuva420p -auto-alt-ref 0 -b:v 2M"},
};
const std::map<int, const char*> kNames{{0, "prores4444.mov"}, {1, "vp9alpha.webm"}, {2, "h264-200x400.mp4"},
                                        {3, "prores4444-333x333.mov"}, {4, "vp9alpha-334x334.webm"}};
const std::map<int, std::pair<int, int>> kOddSizes{{2, {200, 400}}, {3, {333, 333}}, {4, {334, 334}}};

// The movies live as long as the program.
const QTemporaryDir& movieFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

QString moviePath(int kind)
{
    return movieFolder().filePath(QString::fromUtf8(kNames.at(kind)));
}

bool makeMovies()
{
    for (const auto& [kind, encoder] : kEncoders) {
        const auto odd = kOddSizes.find(kind);
        const QString graph = odd == kOddSizes.end()
            ? QString::fromUtf8(kGraph)
            : QString::fromUtf8(kOddGraph).arg(odd->second.first).arg(odd->second.second);
        QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
        arguments << QString::fromUtf8(encoder).split(QLatin1Char(' ')) << moviePath(kind);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", kNames.at(kind));
            return false;
        }
    }
    return true;
}

bool ourDecode(const nemi::Clip& clip)
{
    auto decoded = nemi::DecodedClip::decode(*nemi::test::builtMovieCodec(), clip, 0.5);
    benchmark::DoNotOptimize(decoded);
    return decoded.has_value();
}

// FFmpeg on its own: demux and decode every frame with the decoder and
// threads that clip decoding uses, keeping the frames as they come.
bool ffmpegDecode(const QByteArray& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0) {
        return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return false;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* decoder = parameters->codec_id == AV_CODEC_ID_VP9 ? avcodec_find_decoder_by_name("libvpx-vp9")
                                                                      : avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, parameters);
    codec->thread_count = 0;
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(codec, frame) == 0) {
            ++frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(codec, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    benchmark::DoNotOptimize(frames);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames > 0;
}

// Each iteration times both, one after the other, so that a busy machine
// weighs on both alike; the counters give each one's time and their ratio.
void decodeAgainstFfmpeg(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const QString path = moviePath(kind);
    const nemi::Clip clip{QStringLiteral("idle-stand"), QUrl::fromLocalFile(path), nemi::ClipKind::loop(),
                          QStringLiteral("stand"), {}, false, std::nullopt};
    const QByteArray ffmpegPath = "file:" + path.toUtf8();
    std::chrono::duration<double, std::milli> ours{};
    std::chrono::duration<double, std::milli> theirs{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool decoded = ourDecode(clip);
        const auto middle = std::chrono::steady_clock::now();
        const bool plain = ffmpegDecode(ffmpegPath);
        const auto end = std::chrono::steady_clock::now();
        if (!decoded || !plain) {
            state.SkipWithError("a movie could not be decoded");
            return;
        }
        ours += middle - start;
        theirs += end - middle;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours.count() / iterations;
    state.counters["ffmpeg_ms"] = theirs.count() / iterations;
    state.counters["ratio"] = ours / theirs;
    state.SetLabel(kNames.at(kind));
}

// The movie's first frame, converted to premultiplied BGRA again and again by
// one converter, as a reader does frame after frame.
void convertFrame(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const nemi::DecodeLimits limits;
    const nemi::MovieCodecHandle codec = nemi::test::builtMovieCodec();
    auto reader = codec->open(moviePath(kind), limits);
    std::unique_ptr<nemi::MovieFrame> frame = reader ? (*reader)->nextFrame() : nullptr;
    if (!frame) {
        state.SkipWithError("the movie could not be decoded");
        return;
    }
    // At the movie's own size, as the reader converts a frame before it scales it.
    const nemi::PixelSize size = (*reader)->track().displayedSize;
    const std::unique_ptr<nemi::BgraConverter> converter = (*reader)->converter({size, false});
    for (auto _ : state) {
        auto converted = converter->convert(*frame);
        if (!converted || !*converted) {
            state.SkipWithError("the frame could not be converted");
            return;
        }
        benchmark::DoNotOptimize(converted);
    }
    state.SetLabel(kNames.at(kind));
}

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The decoder module as the desktop cat holds it: loaded on a decode,
// unloaded once idle. Its time moves only when told, and it unloads on the
// caller's thread, so that the unload's cost is the process's too.
class Decoder {
public:
    Decoder()
        : m_module(QStringLiteral(NEMI_DECODER_MODULE), m_timers, [](std::function<void()> chore) { chore(); })
    {
    }

    nemi::MovieCodecSource source() { return m_module.source(); }
    nemi::Result<nemi::MovieCodecHandle> acquire() { return m_module.acquire(); }

    // Lets go of the module once its last handle has gone.
    void idle()
    {
        QCoreApplication::processEvents();
        m_timers.advance(nemi::MovieCodecModule::idleTime + std::chrono::seconds(1));
    }

private:
    nemi::ManualTimers m_timers;
    nemi::MovieCodecModule m_module;
};

Decoder& decoder()
{
    static Decoder shared;
    return shared;
}

// The built-in cat's clips and the scale the desktop cat decodes them at,
// its regular size on a screen of one device pixel per point.
struct BuiltInCat {
    nemi::ClipLibrary library;
    double scale = 1;

    const nemi::Clip* clip(const QString& name) const
    {
        for (const nemi::Clip& c : library.clips()) {
            if (c.name == name) {
                return &c;
            }
        }
        return nullptr;
    }
};

std::optional<BuiltInCat> openBuiltInCat()
{
    const nemi::CodecClipDurationReader durations(decoder().source());
    auto library = nemi::ClipPackLoader(durations).openDirectory(QUrl::fromLocalFile(QStringLiteral(NEMI_BUILT_IN_CLIPS)));
    if (!library) {
        return std::nullopt;
    }
    auto renderer = nemi::ClipCatRenderer::make(*library, nemi::height(nemi::CatSize::regular), 1,
        nemi::movieDecoder(decoder().source()), nemi::ClipCatRenderer::Loading::immediate);
    if (!renderer) {
        return std::nullopt;
    }
    BuiltInCat cat{std::move(*library), renderer->supply().decodeScale()};
    renderer.reset();
    decoder().idle();
    return cat;
}

// The decoder module loaded; the benchmark is skipped when it cannot be.
nemi::Result<nemi::MovieCodecHandle> acquired(benchmark::State& state)
{
    auto codec = decoder().acquire();
    if (!codec) {
        state.SkipWithError("the decoder module could not be loaded");
    }
    return codec;
}

// The process's CPU seconds since `start`, per iteration of the benchmark.
double cpuPerIteration(const benchmark::State& state, double start)
{
    return (processSeconds() - start) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// One clip decoded again and again with the module held.
void decodeBuiltInClip(benchmark::State& state, const nemi::Clip& clip, double scale)
{
    auto codec = acquired(state);
    if (!codec) {
        return;
    }
    std::size_t frames = 0;
    std::size_t pictures = 0;
    const double start = processSeconds();
    for (auto _ : state) {
        auto decoded = nemi::DecodedClip::decode(**codec, clip, scale);
        if (!decoded) {
            state.SkipWithError("the clip could not be decoded");
            break;
        }
        frames = (*decoded)->frames.size();
        std::set<qint64> keys;
        for (const QImage& image : (*decoded)->frames) {
            keys.insert(image.cacheKey());
        }
        pictures = keys.size();
        benchmark::DoNotOptimize(decoded);
    }
    const double cpu = cpuPerIteration(state, start);
    codec->reset();
    decoder().idle();
    state.counters["scale"] = scale;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["distinct"] = static_cast<double>(pictures);
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["cpu_us_per_frame"] = frames > 0 ? cpu * 1e6 / static_cast<double>(frames) : 0;
}

// A resting cat's turn to another pose: the module loaded, the turn's clips
// decoded one after the other, the module unloaded.
void decodeBurst(benchmark::State& state, std::vector<const nemi::Clip*> clips, double scale)
{
    const double start = processSeconds();
    for (auto _ : state) {
        auto codec = acquired(state);
        if (!codec) {
            return;
        }
        for (const nemi::Clip* clip : clips) {
            auto decoded = nemi::DecodedClip::decode(**codec, *clip, scale);
            if (!decoded) {
                state.SkipWithError("a clip could not be decoded");
                return;
            }
            benchmark::DoNotOptimize(decoded);
        }
        codec->reset();
        decoder().idle();
    }
    const double cpu = cpuPerIteration(state, start);
    state.counters["cpu_ms"] = cpu * 1e3;
}

// The module loaded and unloaded, nothing decoded.
void loadModule(benchmark::State& state)
{
    const double start = processSeconds();
    for (auto _ : state) {
        auto codec = acquired(state);
        if (!codec) {
            return;
        }
        codec->reset();
        decoder().idle();
    }
    const double cpu = cpuPerIteration(state, start);
    state.counters["cpu_ms"] = cpu * 1e3;
}

// The clips a sitting cat turning to the sphinx pose decodes.
const char* const kSitToSphinx[] = {"tr-sit-to-sphinx", "idle-sphinx", "tr-sphinx-to-sit"};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!movieFolder().isValid() || !makeMovies()) {
        return 1;
    }
    // The module's own load is measured only while nothing else holds it:
    // these run before the measures that keep it for the program.
    const std::optional<BuiltInCat> cat = openBuiltInCat();
    if (!cat) {
        std::fprintf(stderr, "the built-in cat could not be opened\n");
        return 1;
    }
    benchmark::RegisterBenchmark("loadModule", loadModule)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    std::vector<const nemi::Clip*> turn;
    for (const char* name : kSitToSphinx) {
        const nemi::Clip* clip = cat->clip(QString::fromUtf8(name));
        if (!clip) {
            // A turn without one of its clips would measure less than a turn.
            std::fprintf(stderr, "the built-in cat has no clip %s\n", name);
            return 1;
        }
        turn.push_back(clip);
    }
    benchmark::RegisterBenchmark("decodeBurst/sit-to-sphinx", decodeBurst, turn, cat->scale)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
    for (const nemi::Clip& clip : cat->library.clips()) {
        benchmark::RegisterBenchmark((QStringLiteral("decodeBuiltInClip/") + clip.name).toStdString().c_str(), decodeBuiltInClip, clip,
            cat->scale)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    }
    benchmark::RegisterBenchmark("decodeAgainstFfmpeg", decodeAgainstFfmpeg)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("convertFrame", convertFrame)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
