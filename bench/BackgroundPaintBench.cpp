// The cost of one redraw of the window background at 1000 x 700 into a 1x
// image: its gradient and four drifting blobs, beside the gradient alone as a
// baseline in the same run. The blobs redraw at most four times a second.

#include "GuiBenchMain.h"
#include "ui/design/NemiBackground.h"

#include "support/design/TestDesign.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

const QSize window(1000, 700);

void paintAt(benchmark::State& state, bool blobs)
{
    test::TestDesign design;
    QImage image(window, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        NemiBackground::paint(painter, QRectF(QPointF(), window), design.context, blobs, t);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        t += 0.25;
    }
}

void backgroundWithBlobs(benchmark::State& state)
{
    paintAt(state, true);
}
BENCHMARK(backgroundWithBlobs)->Unit(benchmark::kMillisecond);

void gradientAlone(benchmark::State& state)
{
    paintAt(state, false);
}
BENCHMARK(gradientAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks(argc, argv);
}
