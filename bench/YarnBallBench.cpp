// The cost of one yarn-ball frame at the watch step's 64 points: the
// picture drawn once, turned and moved (as the ball ticks), beside drawing
// the ball afresh at the same pose (what the kept picture saves), at one and
// two pixels per point.

#include "GuiBenchMain.h"

#include "core/cats/ClipsWatch.h"
#include "ui/cats/create/YarnBall.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

constexpr double side = 64;

QImage canvasAt(double ratio)
{
    QImage canvas(static_cast<int>(side * ratio), static_cast<int>(side * ratio), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    return canvas;
}

void yarnBallFrameFromItsPicture(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    const QSizeF size(side, side);
    const QImage picture = YarnBall::picture(size, ratio, ColorScheme::light);
    QImage canvas = canvasAt(ratio);
    double t = 0;
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        YarnBall::paintFrame(painter, picture, size, YarnBallMotion::at(t));
        painter.end();
        t += 1.0 / 30;
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(yarnBallFrameFromItsPicture)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void yarnBallFrameDrawnAfresh(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    const QSizeF size(side, side);
    QImage canvas = canvasAt(ratio);
    double t = 0;
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        const YarnBallMotion::Pose pose = YarnBallMotion::at(t);
        const QPointF centre(side / 2, side / 2);
        painter.translate(centre + QPointF(0, pose.offset));
        painter.rotate(pose.degrees);
        painter.translate(-centre);
        YarnBall::drawBall(painter, size, ColorScheme::light);
        painter.end();
        t += 1.0 / 30;
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(yarnBallFrameDrawnAfresh)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return nemi::bench::runGuiBenchmarks(argc, argv);
}
