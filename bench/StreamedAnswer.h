#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <vector>

namespace nemi::bench {

// A long answer as an agent writes one: paragraphs of prose with strong
// words, inline code and links, a fenced code block every few of them.
inline QString longAnswer(qsizetype length)
{
    const QString paragraph = QStringLiteral(
        "I looked through **the project folder** and found that `build.sh` still points at the old "
        "toolchain, so the release step picks up the wrong compiler. The fix is small: set `CC` and "
        "`CXX` before the configure step, then run it again. See [the notes](https://example.org/notes) "
        "for why the cache has to be cleared as well, or the old flags stay in place.\n\n");
    const QString code = QStringLiteral(
        "```sh\nexport CC=gcc-12\nexport CXX=g++-12\nrm -rf build/release\ncmake -S . -B build/release -G Ninja\n"
        "cmake --build build/release -j3\nctest --test-dir build/release --output-on-failure\n```\n\n");
    QString answer;
    answer.reserve(length + paragraph.size());
    for (int index = 0; answer.size() < length; ++index) {
        answer += index % 6 == 5 ? code : paragraph;
    }
    answer.truncate(length);
    return answer;
}

// The answer cut into pieces of about forty words, as a model streams them.
inline std::vector<QString> answerPieces(qsizetype length, qsizetype pieceLength = 240)
{
    const QString answer = longAnswer(length);
    std::vector<QString> pieces;
    for (qsizetype from = 0; from < answer.size(); from += pieceLength) {
        pieces.push_back(answer.mid(from, pieceLength));
    }
    return pieces;
}

inline double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The processor time the calling thread (the GUI thread) has used, in seconds.
inline double threadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Runs the event loop for a while, waiting for events as the program does,
// and says what share of a processor the GUI thread used meanwhile.
inline double shareWhileRunning(std::chrono::milliseconds duration)
{
    const double before = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (threadCpuSeconds() - before) / wall;
}

// Once what is shown has settled, the share of a processor the GUI thread
// uses over ten seconds at rest.
inline void reportShareAtRest(benchmark::State& state)
{
    shareWhileRunning(std::chrono::seconds(1));
    double share = 0;
    for (auto _ : state) {
        share = shareWhileRunning(std::chrono::seconds(10));
    }
    state.counters["GUI %"] = 100 * share;
}

// Streams an answer a piece every `interval`, as a model writes one, and
// reports the share of a processor the GUI thread used over the first and
// the last tenth of the pieces and how much later the end costs than the
// start: a piece must cost what it brings, however much came before.
inline void paceAnswer(benchmark::State& state, const std::vector<QString>& pieces, std::chrono::milliseconds interval,
    const std::function<void(const QString&)>& give)
{
    const std::size_t tenth = std::max<std::size_t>(1, pieces.size() / 10);
    double startShare = 0;
    double endShare = 0;
    for (auto _ : state) {
        double cpu = 0;
        auto began = std::chrono::steady_clock::now();
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            if (index == 0 || index == pieces.size() - tenth) {
                cpu = threadCpuSeconds();
                began = std::chrono::steady_clock::now();
            }
            give(pieces[index]);
            QEventLoop loop;
            QTimer::singleShot(interval, &loop, &QEventLoop::quit);
            loop.exec();
            if (index + 1 == tenth || index + 1 == pieces.size()) {
                const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
                (index + 1 == tenth ? startShare : endShare) = (threadCpuSeconds() - cpu) / wall;
            }
        }
    }
    state.counters["start %"] = 100 * startShare;
    state.counters["end %"] = 100 * endShare;
    state.counters["end/start"] = startShare > 0 ? endShare / startShare : 0;
}

// Streams an answer piece by piece, each one given to the chat and the event
// loop run until what it made dirty is painted: the time per piece in the
// first and the last tenth of the answer (the median of each), how much
// later the end costs than the start, the longest the GUI thread was held
// in one turn of the event loop, the time until the whole answer was shown,
// and the resident memory the answer added. A piece the chat shows in steps
// is followed turn by turn until shown tells it is all there.
inline void streamAnswer(benchmark::State& state, const std::vector<QString>& pieces,
    const std::function<void(const QString&)>& give, const std::function<bool()>& shown)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const double before = residentMB();
    std::vector<double> times;
    times.reserve(pieces.size());
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        for (const QString& piece : pieces) {
            const Clock::time_point start = Clock::now();
            give(piece);
            QCoreApplication::processEvents();
            times.push_back(since(start));
            longest = std::max(longest, times.back());
            while (!shown()) {
                const Clock::time_point turn = Clock::now();
                QCoreApplication::processEvents();
                longest = std::max(longest, since(turn));
            }
        }
        total = since(begin);
    }
    const double after = residentMB();
    const auto median = [](std::vector<double> part) {
        std::ranges::sort(part);
        return part.empty() ? 0.0 : part[part.size() / 2];
    };
    const std::size_t tenth = std::max<std::size_t>(1, times.size() / 10);
    const double start = median({times.begin(), times.begin() + static_cast<std::ptrdiff_t>(tenth)});
    const double end = median({times.end() - static_cast<std::ptrdiff_t>(tenth), times.end()});
    state.counters["pieces"] = static_cast<double>(times.size());
    state.counters["start ms"] = start;
    state.counters["end ms"] = end;
    state.counters["end/start"] = start > 0 ? end / start : 0;
    state.counters["longest ms"] = longest;
    state.counters["shown ms"] = total;
    state.counters["added MB"] = after - before;
}

} // namespace nemi::bench
