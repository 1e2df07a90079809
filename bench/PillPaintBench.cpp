// The cost of drawing one regular primary pill with its glow into a 1x image:
// with its surface and blurred glow kept from earlier paints (as on screen),
// and with both made afresh every time (what the cache saves).

#include "GuiBenchMain.h"
#include "core/design/NemiPillStyle.h"
#include "ui/design/PillPainter.h"
#include "ui/design/SurfaceCache.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

NemiPillDrawing primaryPill()
{
    NemiPillDrawing drawing;
    drawing.style = NemiPillButtonStyle{NemiPillRole::primary, NemiPillSize::regular};
    drawing.look = pillLook(drawing.style, NemiPillState{});
    drawing.text = QStringLiteral("Continue");
    return drawing;
}

// The pill as a widget holds it: 140 x 44 with room for the glow around it.
const QRectF pill(24, 24, 140, 44);

void primaryPillWithCachedGlow(benchmark::State& state)
{
    const NemiPillDrawing drawing = primaryPill();
    SurfaceCache surfaces;
    QImage image(188, 110, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintPill(painter, pill, drawing, surfaces);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blurs"] = surfaces.blurs();
    state.counters["surfaces"] = surfaces.paints();
}
BENCHMARK(primaryPillWithCachedGlow)->Unit(benchmark::kMicrosecond);

void primaryPillMakingItsSurfaceEachTime(benchmark::State& state)
{
    const NemiPillDrawing drawing = primaryPill();
    QImage image(188, 110, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SurfaceCache surfaces;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintPill(painter, pill, drawing, surfaces);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(primaryPillMakingItsSurfaceEachTime)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks(argc, argv);
}
