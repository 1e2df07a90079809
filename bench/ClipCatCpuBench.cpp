// CPU time the running overlay uses while a clip cat plays: the real overlay
// manager on a 1920x1080 private X screen, as the idle overlay measure runs
// it, but with the clip renderer drawing the cat ("NEMI_PET_CLIPS") from a
// tiny pack made by ffmpeg, or from the built-in cat Nemi at the regular size.
// The resting measures keep the cat in its resting loop at the idle frame
// rate; the walking ones keep it walking back and forth along the bottom of
// the screen. Reported per second of wall time (cpu_per_wall: 0.05 is 5 % of
// one core) for this process and the X server (xvfb_cpu_per_wall), with the
// decode cache's peak bytes from the first decode on and how often the cat is
// drawn (a cat at rest is drawn again only when its frame changes). The
// flying measure keeps batted file icons in the air beside the resting cat:
// one lifted, rattling a moment and flown off the screen after another.

#include "OverlayBenchApp.h"

#include "cats/decoding/TestMovies.h"
#include "overlay/FrameClock.h"
#include "overlay/MediaTime.h"
#include "overlay/OverlayManager.h"
#include "core/overlay/IconDestination.h"
#include "tools/PetActions.h"
#include "platform/linux/X11PictureWindows.h"
#include "cats/decoding/DecodedClip.h"
#include "render/CatLayerStack.h"
#include "render/CatView.h"
#include "render/ClipCatRenderer.h"
#include "render/TurnedPictures.h"

#include "support/render/ClipOverlayEnvironment.h"
#include "support/render/CountingPictureWindows.h"
#include "support/render/PaintCount.h"
#include "support/render/TestClipPack.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace nemi;

// A cat that stands and walks: a standing box, a walk loop whose box moves
// its legs (the lower part shifts every frame) and the transitions between.
class WalkingClipPack {
public:
    WalkingClipPack()
    {
        const auto clip = [&](const char* name, const QString& alpha, double seconds) {
            const QString graph = test::rgbaGraph(64, 64, 12, seconds, QStringLiteral("40"), QStringLiteral("90"),
                QStringLiteral("200"), QStringLiteral("if(%1,255,0)").arg(alpha));
            ok_ = ok_
                && !movies_
                        .make(QString::fromUtf8(name), graph,
                            {QStringLiteral("-c:v"), QStringLiteral("qtrle"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("argb")})
                        .isEmpty();
        };
        const QString body = test::inBox(16, 16, 32, 32);
        const QString legs = QStringLiteral("between(X,16+mod(N,4)*2,44)*between(Y,48,55)");
        clip("idle-stand.mov", body + QStringLiteral("+") + test::inBox(16, 48, 32, 8), 0.5);
        clip("loop-walk.mov", body + QStringLiteral("+") + legs, 0.5);
        clip("tr-stand-to-walk.mov", body + QStringLiteral("+") + test::inBox(16, 48, 32, 8), 0.25);
        clip("tr-walk-to-stand.mov", body + QStringLiteral("+") + test::inBox(16, 48, 32, 8), 0.25);
    }

    bool ok() const { return ok_; }
    QString folder() const { return QFileInfo(movies_.path(QStringLiteral("idle-stand.mov"))).absolutePath(); }

private:
    test::TestMovies movies_;
    bool ok_ = true;
};

// The built-in cat as the build draws it.
class BuiltInCatPack {
public:
    bool ok() const { return QFileInfo(folder()).isDir(); }
    static QString folder() { return QStringLiteral(NEMI_BUILT_IN_CLIPS); }
};

void measure(benchmark::State& state, bench::OverlayBenchApp& bench, const OverlayManager& overlay,
    const ClipCatRenderer& cat, const test::CountingPictureWindows& pictures,
    const std::function<void()>& afterSettling)
{
    // Drawn into its own picture window where the server offers one, by the toolkit otherwise.
    test::PaintCount painted;
    cat.hostView()->installEventFilter(&painted);
    for (auto _ : state) {
        // What is measured is the cat playing, not its clips decoding: the
        // renderer decodes more clips than the first on starting, and the
        // decoder unloads a few seconds after the last. Both are over once
        // the decode cache has stayed the same for longer than that.
        if (!bench.settleUntil([&cat] { return cat.loadState() == ClipCatRenderer::LoadState::ready; }, 60)) {
            state.SkipWithError("the cat's clips did not load");
            return;
        }
        std::pair<std::size_t, std::int64_t> seen{cat.supply().cache().size(), cat.supply().cache().total()};
        int quietQuarters = 0;
        bench.settleUntil(
            [&] {
                const std::pair now{cat.supply().cache().size(), cat.supply().cache().total()};
                quietQuarters = now == seen ? quietQuarters + 1 : 0;
                seen = now;
                return quietQuarters >= 20;
            },
            60);
        bench.settle();
        afterSettling();
        painted.paints = 0;
        *pictures.presented = 0;
        bench::OverlayBenchApp::report(state, bench.cpuPerWallSecond(static_cast<int>(state.range(0))));
        state.counters["draws_per_second"] =
            static_cast<double>(painted.paints + *pictures.presented) / static_cast<double>(state.range(0));
        state.counters["frame_rate"] = overlay.clock() ? overlay.clock()->rate() : 0;
        state.counters["cache_peak_bytes"] = static_cast<double>(cat.supply().cache().peak());
        state.counters["ready"] = cat.loadState() == ClipCatRenderer::LoadState::ready ? 1 : 0;
    }
}

// Runs the program's overlay with the clip cat of a pack made once the
// application runs, and hands it to `run` to be measured.
template <typename Pack>
void withClipCat(benchmark::State& state,
    const std::function<void(bench::OverlayBenchApp&, OverlayManager&, const ClipCatRenderer&,
        const test::CountingPictureWindows&)>& run)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    Pack pack;
    if (!pack.ok()) {
        state.SkipWithError("ffmpeg could not make the pack");
        return;
    }
    qputenv("NEMI_PET_CLIPS", pack.folder().toUtf8());

    test::ClipOverlayEnvironment clips;
    X11PictureWindows x11Pictures;
    test::CountingPictureWindows pictures(x11Pictures);
    OverlayManager::Environment environment = clips.environment();
    environment.pictureWindows = &pictures;
    OverlayManager overlay(std::move(environment), clips.settings);
    auto* cat = dynamic_cast<const ClipCatRenderer*>(overlay.cat());
    if (!cat) {
        state.SkipWithError("the clip renderer was not installed");
        return;
    }
    run(*bench, overlay, *cat, pictures);
}

template <typename Pack>
void BM_ClipCatCpu(benchmark::State& state)
{
    withClipCat<Pack>(state, [&](bench::OverlayBenchApp& bench, OverlayManager& overlay, const ClipCatRenderer& cat,
                                   const test::CountingPictureWindows& pictures) {
        measure(state, bench, overlay, cat, pictures, [] {});
    });
}

BENCHMARK_TEMPLATE(BM_ClipCatCpu, test::TestClipPack)
    ->Name("BM_ClipCatCpu")
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ClipCatCpu, BuiltInCatPack)
    ->Name("BM_BuiltInCatCpu")
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

template <typename Pack>
void BM_ClipCatWalkingCpu(benchmark::State& state)
{
    withClipCat<Pack>(state, [&](bench::OverlayBenchApp& bench, OverlayManager& overlay, const ClipCatRenderer& cat,
                                   const test::CountingPictureWindows& pictures) {
        // A walk ends where the cat chooses to stop; it is sent off again at once.
        QTimer keepWalking;
        QObject::connect(&keepWalking, &QTimer::timeout, [&overlay] {
            if (overlay.engine().snapshot().personality != PersonalityState::walk) {
                overlay.engine().forcePersonality(PersonalityState::walk, mediaTime(), 1e9);
            }
        });
        int walking = 0;
        int looks = 0;
        QTimer watchPhase;
        QObject::connect(&watchPhase, &QTimer::timeout, [&] {
            ++looks;
            walking += overlay.engine().snapshot().phase == PetPhase::walking ? 1 : 0;
        });
        measure(state, bench, overlay, cat, pictures, [&] {
            keepWalking.start(100);
            // Measured from the first walking frame: a cat sent off from its
            // rest first finishes its act, stands up and sets off, which is
            // not walking, and would leave a cat that waits for its legs
            // less time walking than one that slides off at once. The engine
            // steps off for a frame before the renderer holds it back until
            // the walk loop plays, so the walk counts once the loop plays.
            if (!bench.settleUntil(
                    [&] { return overlay.engine().snapshot().phase == PetPhase::walking && !cat.holdsGait(); }, 30)) {
                state.SkipWithError("the cat did not set off walking");
            }
            watchPhase.start(50);
        });
        state.counters["walking_share"] = looks > 0 ? static_cast<double>(walking) / looks : 0;
    });
}

BENCHMARK_TEMPLATE(BM_ClipCatWalkingCpu, WalkingClipPack)
    ->Name("BM_ClipCatWalkingCpu")
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ClipCatWalkingCpu, BuiltInCatPack)
    ->Name("BM_BuiltInCatWalkingCpu")
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_BuiltInCatFlightCpu(benchmark::State& state)
{
    withClipCat<BuiltInCatPack>(state, [&](bench::OverlayBenchApp& bench, OverlayManager& overlay,
                                           const ClipCatRenderer& cat, const test::CountingPictureWindows& pictures) {
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(150, 60, 220));
        PetActions& pet = overlay.petActions();
        std::optional<int> rattling;
        int flown = 0;
        // Every half second: the rattling icon flies off, a new one is lifted.
        QTimer batting;
        QObject::connect(&batting, &QTimer::timeout, [&] {
            if (rattling) {
                pet.flights().launch(*rattling, IconDestination::away());
                ++flown;
            }
            rattling = pet.liftIcon(QStringLiteral("/tmp/notes.txt"), icon, QRectF(600, 500, 64, 64));
        });
        measure(state, bench, overlay, cat, pictures, [&] {
            batting.start(500);
            flown = 0;
        });
        state.counters["icons_flown"] = flown;
    });
}

BENCHMARK(BM_BuiltInCatFlightCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The turned pictures of a cat that walks, stops and sets off again at the
// same speed, as the walking measures' cat does whenever its walk ends: four
// passes of a 24-picture walk loop at its lean (1.6 s at 60 frames a second)
// each way of a stop whose lean eases out and back in, a step every three
// frames. Process CPU time, as
// the smoothing spreads over the toolkit's threads; pictures_made is how
// many pictures were turned per stop and set-off.
void BM_TurnedPicturesStopAndGo(benchmark::State& state)
{
    constexpr int loopPictures = 24;
    std::vector<QImage> loop;
    for (int i = 0; i < loopPictures; ++i) {
        QImage picture(177, 148, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(120 + i, 90, 60));
        painter.drawEllipse(QRectF(10 + i, 20, 150 - i, 120));
        loop.push_back(std::move(picture));
    }
    constexpr double walkingLean = 0.02;
    constexpr int easingSteps = 10;
    TurnedPictures kept;
    int frame = 0;
    std::int64_t made = 0;
    std::set<qint64> turned;
    const auto draw = [&](double lean) {
        const QImage& picture = loop[static_cast<std::size_t>(frame++ % loopPictures)];
        const QTransform device = QTransform().rotateRadians(lean) * QTransform::fromTranslate(300.3, 200.6);
        if (const auto found = kept.find(picture, device)) {
            made += turned.insert(found->picture.cacheKey()).second ? 1 : 0;
        }
    };
    const auto walk = [&] {
        for (int i = 0; i < 4 * loopPictures; ++i) {
            draw(walkingLean);
        }
    };
    walk();
    made = 0;
    for (auto _ : state) {
        for (int step = easingSteps - 1; step >= 0; --step) {
            for (int i = 0; i < 3; ++i) {
                draw(walkingLean * step / easingSteps);
            }
        }
        for (int step = 1; step < easingSteps; ++step) {
            for (int i = 0; i < 3; ++i) {
                draw(walkingLean * step / easingSteps);
            }
        }
        walk();
    }
    state.counters["pictures_made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_TurnedPicturesStopAndGo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2);

// The cat's layers painted as its body's lean eases in or out, as at every
// stop and turn of a walk: each frame the lean differs a little, so its
// picture is drawn through a turn that no kept picture holds. Process CPU
// time per frame, as the drawing spreads over the toolkit's threads.
void BM_CatLayersLeaning(benchmark::State& state)
{
    QImage picture(177, 148, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(120, 90, 60));
        painter.drawEllipse(QRectF(10, 20, 150, 120));
    }
    CatLayerStack stack(0);
    stack.layout(QSizeF(344, 258), QSizeF(72, 14));
    stack.front.contents = picture;
    stack.front.setFrame(QRectF(83, 20, 177, 148));
    stack.body.anchorPoint = QPointF(0.5, 0);
    stack.body.position = QPointF(172, 20);
    QImage shown(344, 258, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        shown.fill(Qt::transparent);
        stack.body.transform = QTransform().rotateRadians(0.02 * (frame++ % 100) / 100);
        // As the cat's view paints it.
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        stack.paint(painter, 258);
    }
}

BENCHMARK(BM_CatLayersLeaning)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2);

// The outline of a cat whose lean eases, as the overlay asks for it in
// every frame of a stop or a turn: a 24-picture walk loop at each of 40
// leans a little apart, so that no turned outline is met again. A picture's
// outline is drawn with many steps, as a furry cat's is. Process CPU time
// per frame.
void BM_CatViewLeaningShape(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    constexpr int loopPictures = 24;
    std::vector<QImage> loop;
    std::vector<QRegion> shapes;
    for (int i = 0; i < loopPictures; ++i) {
        QImage picture(177, 148, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120 + i, 90, 60));
        painter.drawEllipse(QRectF(20 + i, 20, 120, 90));
        painter.drawEllipse(QRectF(120, 5, 45, 40));
        for (int leg = 0; leg < 4; ++leg) {
            painter.drawRect(QRectF(35 + leg * 25 + (leg % 2 ? i % 6 : -(i % 6)), 100, 9, 44));
        }
        for (int tuft = 0; tuft < 40; ++tuft) {
            painter.drawEllipse(QRectF(25 + tuft * 3, 15 + (tuft * 7) % 11, 4, 6));
        }
        painter.end();
        shapes.push_back(DecodedClip::shapeOf(picture));
        loop.push_back(std::move(picture));
    }
    CatLayerStack stack(0);
    stack.layout(QSizeF(344, 258), QSizeF(72, 14));
    stack.front.setFrame(QRectF(83, 20, 177, 148));
    stack.body.anchorPoint = QPointF(0.5, 0);
    stack.body.position = QPointF(172, 20);
    CatView view(stack);
    view.setPlacement(QPointF(400.3, 700.6), QSizeF(344, 258));
    int frame = 0;
    for (auto _ : state) {
        const auto at = static_cast<std::size_t>(frame % loopPictures);
        stack.front.contents = loop[at];
        stack.front.shape = shapes[at];
        stack.body.transform = QTransform().rotateRadians(0.001 * (1 + (frame / loopPictures) % 40));
        ++frame;
        view.refresh();
        benchmark::DoNotOptimize(view.drawnShape().rectCount());
    }
}

BENCHMARK(BM_CatViewLeaningShape)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
