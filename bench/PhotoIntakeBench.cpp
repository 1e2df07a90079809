// A camera's 8000 x 6000 JPEG taken in as the describe step's photo, from a
// file on another thread, made into the studio's JPEG of at most 1024
// pixels: as the step does it (decoded at a fraction of its size, then
// scaled), beside decoding the whole picture first, as it used to.

#include "GuiBenchMain.h"
#include "cats/CatStudio.h"
#include "ui/cats/create/PhotoIntake.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <future>

namespace {

using namespace nemi;

// Stripes and circles, so the encoder has detail to keep.
const QString& cameraFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(8000, 6000, QImage::Format_RGB32);
        image.fill(QColor(200, 150, 90));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 80; ++i) {
            painter.setBrush(QColor(40 + i * 2, 90, 160 - i));
            painter.drawRect(i * 100, 0, 40, 6000);
            painter.drawEllipse(QPoint(i * 100, (i * 757) % 6000), 300, 300);
        }
        painter.end();
        const QString made = dir.filePath(QStringLiteral("camera.jpg"));
        image.save(made, "JPEG", 90);
        return made;
    }();
    return path;
}

// Runs one intake on a pool thread and waits for it, as the step's worker does.
std::optional<QByteArray> onWorker(QThreadPool& pool, std::function<std::optional<QByteArray>()> work)
{
    std::promise<std::optional<QByteArray>> done;
    pool.start([&] { done.set_value(work()); });
    return done.get_future().get();
}

void intakeScaledDecode(benchmark::State& state)
{
    const PhotoIntake::Source source = PhotoIntake::LocalFile{cameraFile()};
    QThreadPool pool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(onWorker(pool, [&] { return PhotoIntake::jpeg(source); }));
    }
}
BENCHMARK(intakeScaledDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void intakeWholeDecode(benchmark::State& state)
{
    cameraFile();
    // The whole picture takes 192 MB, past the toolkit's default limit: lifted
    // for this case alone, or nothing would be decoded.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    QThreadPool pool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(onWorker(pool, [] {
            QFile file(cameraFile());
            file.open(QIODevice::ReadOnly);
            QImageReader reader(&file);
            reader.setAutoTransform(true);
            const QImage whole = reader.read();
            const QImage scaled = whole.scaled(1024, 768, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return CatStudio::encode(scaled, "JPEG", 0.85);
        }));
    }
    QImageReader::setAllocationLimit(limit);
}
BENCHMARK(intakeWholeDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runBenchmarksIn<QCoreApplication>(argc, argv);
}
