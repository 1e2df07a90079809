// How much a cat's download raises the program's peak memory: a 64 MiB file
// fetched by the downloader, which writes the body to disk as it comes,
// beside the same file read whole from the network layer (what the
// downloader must not do). Each iteration resets the kernel's peak mark
// (/proc/self/clear_refs) and reads the rise as a counter, in MiB.

#include "GuiBenchMain.h"
#include "cats/NetworkCatDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace nemi {
namespace {

constexpr qint64 kFileBytes = 64LL * 1024 * 1024;
constexpr qint64 kChunk = 256 * 1024;

// Serves one file of kFileBytes for every GET, written a chunk at a time as
// the socket drains, so that the server itself holds almost nothing.
class StreamingServer final : public QTcpServer {
public:
    StreamingServer()
        : m_chunk(kChunk, 'c')
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                serve(socket);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/pack/big.mov").arg(serverPort())); }

private:
    void serve(QTcpSocket* socket)
    {
        auto* left = new qint64(-1);
        connect(socket, &QObject::destroyed, [left] { delete left; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        const auto pump = [this, socket, left] {
            while (*left > 0 && socket->bytesToWrite() < 4 * kChunk) {
                const qint64 now = std::min(*left, kChunk);
                socket->write(m_chunk.constData(), now);
                *left -= now;
                if (*left == 0) {
                    socket->disconnectFromHost();
                }
            }
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, left, pump] {
            socket->readAll();
            if (*left < 0) {
                socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n"
                    "Content-Length: "
                    + QByteArray::number(kFileBytes) + "\r\n\r\n");
                *left = kFileBytes;
                pump();
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    }

    QByteArray m_chunk;
};

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').front().toLong();
        }
    }
    return 0;
}

// The peak mark starts again from what is resident now.
long resetPeakKiB()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) {
        return -1;
    }
    refs.close();
    return statusKiB("VmRSS:");
}

bool spin(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return done();
}

void report(benchmark::State& state, long worstKiB)
{
    state.counters["peak_rise_MiB"] = static_cast<double>(worstKiB) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}

// One download of the big file into a new folder; whether it came whole (a
// failure is printed).
bool downloadOnce(NetworkCatDownloader& downloader, const StreamingServer& server)
{
    QTemporaryDir root;
    RemoteCat cat;
    cat.id = QStringLiteral("big");
    cat.files = {{QStringLiteral("Clips/big.mov"), server.url()}};
    std::optional<Result<QUrl>> folder;
    downloader.download(cat, QUrl::fromLocalFile(root.path()), {}, [&](Result<QUrl> done) { folder = done; });
    if (!spin([&] { return folder.has_value(); }) || !*folder) {
        std::fprintf(stderr, "%s\n", folder ? qPrintable(folder->error().message) : "no end");
        return false;
    }
    return QFileInfo(QDir(root.path()).filePath(QStringLiteral("big/Clips/big.mov"))).size() == kFileBytes;
}

// The largest rise of the peak resident size over `fetch` runs, after one
// download made the network layer's thread and buffers, so they are not
// counted. `fetch` says what went wrong, or nothing.
template <typename Fetch>
void measurePeakRise(benchmark::State& state, Fetch fetch)
{
    StreamingServer server;
    QNetworkAccessManager network;
    NetworkCatDownloader downloader(network, DownloadLimits{});
    if (!downloadOnce(downloader, server)) {
        state.SkipWithError("the download failed");
        return;
    }
    long worst = 0;
    for (auto _ : state) {
        const long before = resetPeakKiB();
        if (before < 0) {
            state.SkipWithError("the peak mark cannot be reset here");
            return;
        }
        const char* failure = fetch(downloader, network, server);
        worst = std::max(worst, statusKiB("VmHWM:") - before);
        if (failure) {
            state.SkipWithError(failure);
            return;
        }
    }
    report(state, worst);
}

void BM_DownloaderWritesAsItComes(benchmark::State& state)
{
    measurePeakRise(state, [](NetworkCatDownloader& downloader, QNetworkAccessManager&, StreamingServer& server) {
        return downloadOnce(downloader, server) ? nullptr : "the download failed";
    });
}
BENCHMARK(BM_DownloaderWritesAsItComes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaselineReadWhole(benchmark::State& state)
{
    measurePeakRise(state, [](NetworkCatDownloader&, QNetworkAccessManager& network, StreamingServer& server) {
        QNetworkReply* reply = network.get(QNetworkRequest(server.url()));
        spin([&] { return reply->isFinished(); });
        const QByteArray whole = reply->readAll();
        benchmark::DoNotOptimize(whole.constData());
        reply->deleteLater();
        return whole.size() == kFileBytes ? nullptr : "the body came out short";
    });
}
BENCHMARK(BM_BaselineReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace nemi

int main(int argc, char** argv)
{
    return nemi::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
