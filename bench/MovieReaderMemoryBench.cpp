// The movie reader's peak resident memory (VmHWM of the nemi-movie-reader
// process) while the program decodes through it: every clip of the built-in
// cat, and a resting loop of 40 frames of 4096 × 4096, the largest side
// clip decoding takes, once as QuickTime Animation (the built-in cat's
// codec) and once as ProRes 4444 (whose decoder runs on threads). Each
// iteration starts a new reader and reads its peak while the codec is held.
// NEMI_BENCH_MOVIE_READER_DIR names another folder holding a reader and its
// decoder module (another build's) to measure in its place.

#include "cats/ClipPackLoader.h"
#include "cats/decoding/DecodedClip.h"
#include "cats/decoding/linux/DecoderProcesses.h"
#include "GuiBenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace nemi {
namespace {

// A still body on a transparent ground, as a resting loop's frames are
// all but alike; every frame is still decoded and sent whole.
constexpr const char* kLargeLoop =
    "color=c=black@0:s=4096x4096:r=24:d=1.6667,format=rgba,drawbox=x=1024:y=1024:w=2048:h=2048:color=orange@1:t=fill";

const QTemporaryDir& movieFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The large loop in the given codec, made once; empty when ffmpeg fails.
QString largeLoop(const QString& name, const QStringList& encoder)
{
    const QString path = movieFolder().filePath(name);
    if (QFile::exists(path)) {
        return path;
    }
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
        QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QString::fromLatin1(kLargeLoop), QStringLiteral("-frames:v"), QStringLiteral("40")} + encoder + QStringList{path});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(name));
        return {};
    }
    return path;
}

QStringList builtInClips()
{
    QStringList clips;
    QDirIterator it(QStringLiteral(NEMI_BUILT_IN_CLIPS), {QStringLiteral("*.mov")}, QDir::Files);
    while (it.hasNext()) {
        clips.push_back(it.next());
    }
    clips.sort();
    return clips;
}

long statusKiB(pid_t pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// The largest peak among this process's readers alive now.
long readersPeakKiB()
{
    long peak = -1;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.contains("(nemi-movie-read") && rest.size() > 1 && rest[1].toInt() == getpid()) {
            peak = std::max(peak, statusKiB(pid, "VmHWM:"));
        }
    }
    return peak;
}

// Decodes the clips through a new reader at `scale` and reports its peak.
void measure(benchmark::State& state, const QStringList& clips, double scale)
{
    if (clips.isEmpty() || clips.contains(QString())) {
        state.SkipWithError("no clips");
        return;
    }
    const QByteArray other = qgetenv("NEMI_BENCH_MOVIE_READER_DIR");
    const QString module = other.isEmpty() ? QStringLiteral(NEMI_DECODER_MODULE)
                                           : QDir(QString::fromLocal8Bit(other)).filePath(QStringLiteral("nemi-decoder.so"));
    long worst = 0;
    for (auto _ : state) {
        DecoderProcesses readers(module);
        const Result<MovieCodecHandle> codec = readers.source()();
        if (!codec) {
            state.SkipWithError("no codec");
            return;
        }
        for (const QString& path : clips) {
            Clip clip;
            clip.url = QUrl::fromLocalFile(path);
            const auto decoded = DecodedClip::decode(**codec, clip, scale);
            if (!decoded) {
                state.SkipWithError(qPrintable(decoded.error().message));
                return;
            }
            benchmark::DoNotOptimize(decoded);
        }
        worst = std::max(worst, readersPeakKiB());
        readers.close();
    }
    state.counters["reader_peak_MiB"] = static_cast<double>(worst) / 1024.0;
}

void BM_ReaderPeakBuiltInCat(benchmark::State& state)
{
    measure(state, builtInClips(), 0.5);
}
BENCHMARK(BM_ReaderPeakBuiltInCat)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReaderPeakLargeLoopAnimation(benchmark::State& state)
{
    measure(state,
        {largeLoop(QStringLiteral("large-qtrle.mov"),
            {QStringLiteral("-c:v"), QStringLiteral("qtrle"), QStringLiteral("-pix_fmt"), QStringLiteral("argb")})},
        0.1);
}
BENCHMARK(BM_ReaderPeakLargeLoopAnimation)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReaderPeakLargeLoopProRes(benchmark::State& state)
{
    measure(state,
        {largeLoop(QStringLiteral("large-prores.mov"),
            {QStringLiteral("-c:v"), QStringLiteral("prores_ks"), QStringLiteral("-profile:v"), QStringLiteral("4444"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuva444p10le")})},
        0.1);
}
BENCHMARK(BM_ReaderPeakLargeLoopProRes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
