// The cost of painting the mark: a repaint from the picture kept by the
// mark cache (as a view repaints), beside drawing all its layers afresh (what
// the cache saves), at the header's 44 points and at 256.

#include "GuiBenchMain.h"

#include "core/design/NemiExpression.h"
#include "ui/design/NemiMarkCache.h"
#include "ui/design/NemiMarkRenderer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

void cachedMarkRepaint(benchmark::State& state)
{
    const double side = static_cast<double>(state.range(0));
    NemiMarkCache marks;
    QImage canvas(static_cast<int>(side), static_cast<int>(side), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.drawImage(QPointF(), marks.image(NemiExpression::happy, side, 1));
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["renders"] = marks.renders();
}
BENCHMARK(cachedMarkRepaint)->Arg(44)->Arg(256)->Unit(benchmark::kMicrosecond);

void markDrawnFromItsLayers(benchmark::State& state)
{
    const double side = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const QImage image = NemiMarkRenderer::render(NemiExpression::happy, side, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(markDrawnFromItsLayers)->Arg(44)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks(argc, argv);
}
