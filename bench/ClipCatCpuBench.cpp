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
#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "cats/decoding/MovieCodecModule.h"
#include "platform/QtTimers.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesignContext.h"
#include "ui/design/NemiHaptics.h"
#include "ui/livecat/CatStageView.h"
#include "ui/livecat/LiveCat.h"
#include "ui/livecat/LiveCatStage.h"

#include "support/cats/FakeCatDownloader.h"
#include "support/design/TestDesign.h"
#include "support/platform/MemorySettingsStore.h"

#include "support/render/ClipOverlayEnvironment.h"
#include "support/render/CountingPictureWindows.h"
#include "support/render/PaintCount.h"
#include "support/render/TestClipPack.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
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
        std::pair<std::size_t, std::int64_t> seen{cat.supply().cache().size(), cat.supply().cache().peak()};
        int quietQuarters = 0;
        bench.settleUntil(
            [&] {
                const std::pair now{cat.supply().cache().size(), cat.supply().cache().peak()};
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


// The live cat's stage, as a window of the app shows it: the built-in cat
// (and "nemi-copy", a made cat built on it) opened, decoded and drawn as
// the program does, with the decoder module beside the program, which
// unloads 3 s after its last decode. Run beside the desktop cat's measures
// above, in the same program.
class StageBench {
public:
    StageBench()
    {
        const QDir cat(made_.filePath(QStringLiteral("nemi-copy")));
        cat.mkpath(QStringLiteral("Clips"));
        QFile json(cat.filePath(QStringLiteral("cat.json")));
        json.open(QIODevice::WriteOnly);
        json.write(R"({"id":"nemi-copy","name":"Copy","source":"generated","base":"vantel-cat"})");
    }

    LiveCatEnvironment& environment() { return environment_; }
    // The same, but opening packs on the toolkit's shared pool, as stages
    // did before they had a pool of their own.
    LiveCatEnvironment onSharedPool() const
    {
        LiveCatEnvironment shared = environment_;
        shared.elsewhere = [](std::function<void()> chore) { QThreadPool::globalInstance()->start(std::move(chore)); };
        return shared;
    }
    const ClipPackLoader& loader() const { return loader_; }
    const CatStore& store() const { return store_; }
    test::TestDesign& design() { return design_; }

    // Runs the event loop for that long; the longest the GUI thread went
    // without turning it, in milliseconds (a timer asks at every turn).
    static double longestStall(int milliseconds, const std::function<void()>& meanwhile = {})
    {
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        turns.start(0);
        if (meanwhile) {
            QTimer::singleShot(20, meanwhile);
        }
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        return static_cast<double>(longest) / 1e6;
    }

    static double residentMegabytes()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly)) {
            return 0;
        }
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
    }

private:
    QTemporaryDir made_;
    MemorySettingsStore settings_;
    FakeCatDownloader downloader_;
    CatStore store_{QUrl::fromLocalFile(QStringLiteral(NEMI_BUILT_IN_PETS)), QUrl::fromLocalFile(made_.path()), settings_,
        downloader_};
    QtTimers timers_;
    MovieCodecModule module_{QStringLiteral(NEMI_DECODER_MODULE), timers_};
    CodecClipDurationReader durations_{module_.source()};
    ClipPackLoader loader_{durations_};
    test::TestDesign design_;
    LiveCatEnvironment environment_ =
        LiveCatEnvironment::live(store_, loader_, movieDecoder(module_.source()), design_.accessibility);
};

bool stageShows(bench::OverlayBenchApp& bench, const LiveCatStage& stage)
{
    return bench.settleUntil(
        [&] {
            const ClipCatRenderer* cat = stage.cat().stage().renderer();
            return cat && cat->loadState() == ClipCatRenderer::LoadState::ready;
        },
        60);
}

// One idle stage of 300 x 260 points with the built-in cat: CPU per second
// of wall time once its clips are in and the decoder module has unloaded,
// and the process's resident size with the stage open.
void BM_BuiltInCatStageCpu(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    StageBench stages;
    // In a window, as the app shows it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* shown = new LiveCatStage(stages.design().context, stages.environment(), CatStore::kDefaultCatID,
        QStringLiteral("Nemi"), QSizeF(300, 260));
    LiveCatStage& stage = *shown;
    layout->addWidget(shown);
    window.show();
    for (auto _ : state) {
        if (!stageShows(*bench, stage)) {
            state.SkipWithError("the stage's cat did not load");
            return;
        }
        // Past the decoder module's unloading.
        bench->settleUntil([] { return false; }, 4);
        test::PaintCount painted;
        QWidget* catView = stage.cat().stage().findChild<CatView*>();
        if (catView) {
            catView->installEventFilter(&painted);
        }
        // Each run of the application ends by quitting it, which closes its
        // windows; the stage shows again, as it does when its window reopens.
        window.show();
        const double advancedBefore = stage.cat().stage().renderer()->clock();
        bench::OverlayBenchApp::report(state, bench->cpuPerWallSecond(static_cast<int>(state.range(0))));
        state.counters["draws_per_second"] = static_cast<double>(painted.paints) / static_cast<double>(state.range(0));
        // Seconds the cat's clips moved on per second: 1 while its clock runs.
        state.counters["advanced_per_second"] =
            (stage.cat().stage().renderer()->clock() - advancedBefore) / static_cast<double>(state.range(0));
        state.counters["resident_mb"] = StageBench::residentMegabytes();
        state.counters["cache_peak_bytes"] = static_cast<double>(stage.cat().stage().renderer()->supply().cache().peak());
    }
}

BENCHMARK(BM_BuiltInCatStageCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The longest the GUI thread stalls when a stage switches to another cat
// while the first cat's resting loop is decoding: dropping a renderer there
// and then as the overlay does, which waits for the decode under way (arg
// 0), beside the stage's switch with the new pack opened on the toolkit's
// shared pool (arg 1) and on the stage's own pool, as the program does (arg 2).
void BM_StageCatSwitchStall(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    StageBench stages;
    const LiveCatEnvironment shared = stages.onSharedPool();
    const LiveCatEnvironment& environment = state.range(0) == 1 ? shared : stages.environment();
    double longest = 0;
    double call = 0;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            if (state.range(0) > 0) {
                LiveCatStage stage(stages.design().context, environment, CatStore::kDefaultCatID,
                    QStringLiteral("Nemi"), QSizeF(300, 260));
                stage.show();
                if (!bench->settleUntil([&] { return stage.cat().stage().renderer() != nullptr; }, 30)) {
                    state.SkipWithError("the stage's pack did not open");
                    return;
                }
                // The resting loop is decoding now.
                QElapsedTimer timed;
                timed.start();
                stage.setCat(QStringLiteral("nemi-copy"), QStringLiteral("Copy"));
                call = std::max(call, static_cast<double>(timed.nsecsElapsed()) / 1e6);
                longest = std::max(longest, StageBench::longestStall(300));
                bench->settleUntil([&] { return stage.cat().status() != LiveCatStatus::loading; }, 20);
            } else {
                auto library = stages.loader().open(stages.store().clipLayers(CatStore::kDefaultCatID, 0));
                auto renderer = ClipCatRenderer::make(std::move(*library), 150.8, 1,
                    stages.environment().decoder, ClipCatRenderer::Loading::background);
                QTimer::singleShot(5, [&] {
                    QElapsedTimer timed;
                    timed.start();
                    renderer->detach();
                    renderer.reset();
                    call = std::max(call, static_cast<double>(timed.nsecsElapsed()) / 1e6);
                });
                longest = std::max(longest, StageBench::longestStall(300));
            }
        }
    }
    state.counters["switch_call_ms"] = call;
    state.counters["longest_stall_ms"] = longest;
}

BENCHMARK(BM_StageCatSwitchStall)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest the GUI thread stalls while a stage opens after the decoder
// module unloaded: opening the pack on the GUI thread (arg 0), which loads
// the module there to read the clips' lengths, beside a stage opening it on
// the toolkit's shared pool (arg 1) and on its own pool (arg 2), and the
// Chats welcome's way (arg 3): whether the pack opens is asked on the GUI
// thread without reading a length, then the stage opens it on its own pool.
// The stage opens in a window already on screen, which has shown one before,
// as a home window has drawn its words and pictures; its card, of a size not
// shown before, is painted as it opens.
void BM_StageOpenAfterUnloadStall(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    StageBench stages;
    const LiveCatEnvironment shared = stages.onSharedPool();
    const LiveCatEnvironment& environment = state.range(0) == 1 ? shared : stages.environment();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(400, 320);
    window.show();
    std::unique_ptr<LiveCatStage> stage;
    // Each stage of another size, whose card has not been painted yet.
    QSizeF size(280, 220);
    const auto open = [&] {
        stage = std::make_unique<LiveCatStage>(
            stages.design().context, environment, CatStore::kDefaultCatID, QStringLiteral("Nemi"), size);
        layout->addWidget(stage.get());
        size += QSizeF(4, 4);
    };
    open();
    if (!stageShows(*bench, *stage)) {
        state.SkipWithError("the stage's cat did not load");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            stage.reset();
            // Past any unloading of the module.
            bench->settleUntil([] { return false; }, 4);
            // Each run of the application ends by quitting it, which closes
            // its windows: shown again, and mapped before the measure.
            window.show();
            StageBench::longestStall(300);
            if (state.range(0) == 3) {
                longest = std::max(longest, StageBench::longestStall(1500, [&] {
                    if (stages.loader().canOpen(stages.store().clipLayers(CatStore::kDefaultCatID, 0))) {
                        open();
                    }
                }));
            } else if (state.range(0) > 0) {
                longest = std::max(longest, StageBench::longestStall(1500, open));
            } else {
                longest = std::max(longest, StageBench::longestStall(1500, [&] {
                    benchmark::DoNotOptimize(stages.loader().open(stages.store().clipLayers(CatStore::kDefaultCatID, 0)));
                }));
            }
        }
    }
    state.counters["longest_stall_ms"] = longest;
}

BENCHMARK(BM_StageOpenAfterUnloadStall)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the stall measures: the longest the GUI thread goes without
// turning its event loop with nothing to do but a window on screen, on this
// machine as loaded now.
void BM_IdleLoopStall(benchmark::State& state)
{
    auto bench = bench::OverlayBenchApp::start(state, "nemi_bench_clip_cat");
    if (!bench) {
        return;
    }
    QWidget window;
    window.resize(400, 320);
    double longest = 0;
    for (auto _ : state) {
        window.show();
        StageBench::longestStall(300);
        for (int round = 0; round < 3; ++round) {
            longest = std::max(longest, StageBench::longestStall(1500));
        }
    }
    state.counters["longest_stall_ms"] = longest;
}

BENCHMARK(BM_IdleLoopStall)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
