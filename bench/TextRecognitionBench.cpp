// Text recognition as computer use asks for it, side by side in one run: a
// label read (a 640 x 360 region at scale 1, read accurately, i.e. at twice
// its size) and the same region read fast (as it is), and a whole 1280 x 720
// screenshot read fast, as the session's page reading does.

#include "platform/linux/tesseract/TesseractRecognizer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace nemi;

// Rows of 14-pixel DejaVu Sans, the size of most controls' labels.
QImage textPicture(int width, int height)
{
    static const int id
        = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
    font.setPixelSize(14);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    for (int y = 30, row = 0; y < height; y += 28, ++row) {
        painter.drawText(20, y, QStringLiteral("Invoice %1 due on 12 March").arg(4100 + row));
        painter.drawText(width / 2, y, row % 2 ? QStringLiteral("Send invoice") : QStringLiteral("Archive"));
    }
    return image;
}

TesseractRecognizer& recognizer()
{
    static TesseractRecognizer shared;
    return shared;
}

void recognize(benchmark::State& state, int width, int height, TextRecognizer::Accuracy accuracy)
{
    const QImage picture = textPicture(width, height);
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = recognizer().recognize(picture, accuracy).value_or(std::vector<OCRLine>()).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_LabelRegionAccurate(benchmark::State& state)
{
    recognize(state, 640, 360, TextRecognizer::Accuracy::accurate);
}
void BM_LabelRegionFast(benchmark::State& state)
{
    recognize(state, 640, 360, TextRecognizer::Accuracy::fast);
}
void BM_ScreenshotFast(benchmark::State& state)
{
    recognize(state, 1280, 720, TextRecognizer::Accuracy::fast);
}
BENCHMARK(BM_LabelRegionAccurate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelRegionFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenshotFast)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
