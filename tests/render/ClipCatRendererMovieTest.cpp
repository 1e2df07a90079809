#include "render/ClipCatRenderer.h"

#include "cats/ClipPackLoader.h"
#include "cats/CodecClipDurationReader.h"
#include "overlay/OverlayView.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/platform/ManualTimers.h"
#include "support/render/TestApplication.h"
#include "support/render/TestClipPack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace nemi {
namespace {

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3
        && a.alpha() == 255;
}

// The real decoder on movies made by ffmpeg, drawn into an overlay view.
TEST(ClipCatRendererMovieTest, DrawsTheRestingLoopWithItsFeetOnTheFeetPointAndKeepsThemThroughAHandOff)
{
    test::testApplication();
    test::TestClipPack pack;
    ASSERT_TRUE(pack.ok());
    CodecClipDurationReader durations{test::builtMovieCodecs()};
    const ClipPackLoader loader(durations);
    const auto library = loader.openDirectory(QUrl::fromLocalFile(pack.folder()));
    ASSERT_TRUE(library);

    // 32 source rows of sitting cat drawn 64 points tall: 2 points per pixel.
    auto cat = ClipCatRenderer::make(*library, 64, 1, movieDecoder(test::builtMovieCodecs()), ClipCatRenderer::Loading::background);
    ASSERT_TRUE(cat);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cat->loadState() == ClipCatRenderer::LoadState::ready; }, 20000));
    EXPECT_TRUE(cat->supply().failed().empty());
    EXPECT_DOUBLE_EQ(cat->placement().pointsPerSourcePixel(), 2);

    OverlayView view(nullptr, Rect{0, 0, 400, 300});
    view.resize(400, 300);
    cat->attach(view);
    EXPECT_FALSE(view.showsPlaceholder());
    const QPointF feet(200, 250);
    cat->show(AnimationName::idle, Facing::right, feet, std::nullopt, RequestClass::calm);
    cat->advance(1.0 / 60);

    // Just above the feet lies the sitting box; just below them nothing.
    QImage picture = view.grab().toImage();
    EXPECT_TRUE(near(picture.pixelColor(200, 246), test::TestClipPack::sitColour())) << picture.pixelColor(200, 246).name().toStdString();
    EXPECT_EQ(picture.pixelColor(200, 254).alpha(), 0);
    // The box is 24 pixels wide around the anchor: 48 points.
    EXPECT_TRUE(near(picture.pixelColor(178, 246), test::TestClipPack::sitColour()));
    EXPECT_EQ(picture.pixelColor(174, 246).alpha(), 0);

    // Standing up: the transition, then the standing loop, on the same floor.
    cat->show(AnimationName::working, Facing::right, feet, std::nullopt, RequestClass::respond);
    for (int i = 0; i < 240 && (!cat->playback().playing() || cat->playback().playing()->clip.name != QStringLiteral("idle-stand")); ++i) {
        cat->advance(1.0 / 60);
    }
    ASSERT_EQ(cat->playback().playing()->clip.name, QStringLiteral("idle-stand"));
    cat->advance(0.3);
    cat->advance(0.3);
    picture = view.grab().toImage();
    EXPECT_TRUE(near(picture.pixelColor(200, 246), test::TestClipPack::standColour())) << picture.pixelColor(200, 246).name().toStdString();
    EXPECT_EQ(picture.pixelColor(200, 254).alpha(), 0);
    // Standing is taller: 48 pixels, 96 points above the feet.
    EXPECT_TRUE(near(picture.pixelColor(200, 250 - 94), test::TestClipPack::standColour()));
    cat->detach();
}

// Without its decoder module the cat cannot load, and says so where a clip
// that fails to decode is named.
TEST(ClipCatRendererMovieTest, WithoutTheDecoderModuleTheLoadFailsWithOneSentence)
{
    test::testApplication();
    // The movies are never opened.
    QTemporaryDir pack;
    for (const char* name : {"idle-sit.mov", "idle-stand.mov"}) {
        QFile movie(pack.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    }
    ManualTimers timers;
    MovieCodecModule missing(pack.filePath(QStringLiteral("nemi-decoder.so")), timers);
    CodecClipDurationReader durations{missing.source()};
    const auto library = ClipPackLoader(durations).openDirectory(QUrl::fromLocalFile(pack.path()));
    ASSERT_TRUE(library);

    auto cat = ClipCatRenderer::make(*library, 64, 1, movieDecoder(missing.source()), ClipCatRenderer::Loading::background);
    ASSERT_TRUE(cat);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cat->loadState() == ClipCatRenderer::LoadState::failed; }, 20000));
    EXPECT_EQ(cat->loadFailure(), QDir::toNativeSeparators(pack.filePath(QStringLiteral("idle-sit.mov")))
                                      + QStringLiteral(": The video decoder can't be loaded."));
}

} // namespace
} // namespace nemi
