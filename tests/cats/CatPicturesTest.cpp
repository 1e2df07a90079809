#include "cats/CatPictures.h"

#include "cats/CatStore.h"
#include "cats/ClipPackLoader.h"
#include "cats/decoding/TestMovies.h"
#include "support/TestText.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/FakeCatDownloader.h"
#include "support/cats/FakeClipDurationReader.h"
#include "support/platform/CoreApplication.h"
#include "support/platform/MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace nemi {
namespace {

using nemi::test::q;

// A transparent picture with an opaque rectangle.
QImage still(QSize size, QRect cat, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = cat.top(); y <= cat.bottom(); ++y) {
        for (int x = cat.left(); x <= cat.right(); ++x) {
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

class CatPicturesTest : public ::testing::Test {
protected:
    // A made cat's folder with its "cat.json" and an empty "Clips" folder.
    QDir addCat(const char* id, const char* base = nullptr)
    {
        QDir folder(m_dir.filePath(q("user/") + q(id)));
        folder.mkpath(QStringLiteral("Clips"));
        folder.mkpath(QStringLiteral("Keyframes"));
        QFile file(folder.filePath(QStringLiteral("cat.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(R"({"id": ")") + id + R"(", "name": ")" + id + R"(")"
                   + (base ? QByteArray(R"(, "base": ")") + base + "\"" : QByteArray()) + "}");
        return folder;
    }

    // A key frame whose colour tells which file it was.
    void addKeyframe(const QDir& cat, const char* fileName, QColor colour)
    {
        ASSERT_TRUE(still({40, 40}, {10, 10, 20, 20}, colour).save(cat.filePath(q("Keyframes/") + q(fileName)), "PNG"));
    }

    CatPictures& open(MovieCodecSource codecs = test::builtMovieCodecs())
    {
        m_store = std::make_unique<CatStore>(std::nullopt, QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("user"))),
                                             settings, downloader);
        m_pictures = std::make_unique<CatPictures>(*m_store, loader, std::move(codecs));
        return *m_pictures;
    }

    // A poster is read off the calling thread: nothing at first, and the
    // picture once its arrival is told.
    static std::optional<QImage> posterOf(CatPictures& pictures, const QString& id)
    {
        test::coreApplication();
        QSignalSpy arrived(&pictures, &CatPictures::pictureArrived);
        EXPECT_EQ(pictures.thumbnail(id), std::nullopt) << "a poster is not waited for";
        if (!arrived.wait(30000)) {
            return std::nullopt;
        }
        EXPECT_EQ(arrived.takeFirst().at(0).toString(), id);
        return pictures.thumbnail(id);
    }

    // The colour at the middle of a picture: which key frame it came from.
    static QColor shown(const std::optional<QImage>& picture)
    {
        return picture ? picture->pixelColor(picture->width() / 2, picture->height() / 2) : QColor();
    }

    QTemporaryDir m_dir;
    MemorySettingsStore settings;
    FakeCatDownloader downloader;
    FakeClipDurationReader durations;
    ClipPackLoader loader{durations};
    std::unique_ptr<CatStore> m_store;
    std::unique_ptr<CatPictures> m_pictures;
};

TEST_F(CatPicturesTest, KeyFramesComeFromTheWholeChainSitBeforeStand)
{
    addKeyframe(addCat("base"), "sit.png", Qt::green);
    addCat("plain", "base");
    addKeyframe(addCat("standing", "base"), "stand.png", Qt::blue);
    const QDir both = addCat("both");
    addKeyframe(both, "stand.png", Qt::blue);
    addKeyframe(both, "sit.png", Qt::green);
    CatPictures& pictures = open();

    EXPECT_EQ(shown(pictures.thumbnail(q("plain"))), QColor(Qt::green));
    EXPECT_EQ(shown(pictures.thumbnail(q("standing"))), QColor(Qt::green));
    EXPECT_EQ(shown(pictures.thumbnail(q("both"))), QColor(Qt::green));
    EXPECT_EQ(pictures.keyframe(q("standing"), q("stand")),
              QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("user/standing/Keyframes/stand.png"))));
    EXPECT_EQ(pictures.keyframe(q("standing"), q("lie")), std::nullopt);
}

TEST_F(CatPicturesTest, WithoutAPoseTheFirstPngByPlainNameOrderIsUsed)
{
    const QDir cat = addCat("odd");
    addKeyframe(cat, "back.png", Qt::blue);
    addKeyframe(cat, "Front.PNG", Qt::green);
    ASSERT_TRUE(QFile(cat.filePath(QStringLiteral("Keyframes/notes.txt"))).open(QIODevice::WriteOnly));
    EXPECT_EQ(shown(open().thumbnail(q("odd"))), QColor(Qt::green));
}

TEST_F(CatPicturesTest, PicturesAreKeptUntilTheStoreReloads)
{
    const QDir cat = addCat("cat");
    addKeyframe(cat, "sit.png", Qt::green);
    addCat("bare");
    CatPictures& pictures = open();
    EXPECT_EQ(shown(pictures.thumbnail(q("cat"))), QColor(Qt::green));

    addKeyframe(cat, "sit.png", Qt::blue);
    EXPECT_EQ(shown(pictures.thumbnail(q("cat"))), QColor(Qt::green));
    // A cat without a picture is looked for again each time.
    EXPECT_EQ(pictures.thumbnail(q("bare")), std::nullopt);
    addKeyframe(QDir(m_dir.filePath(QStringLiteral("user/bare"))), "stand.png", Qt::red);
    EXPECT_EQ(shown(pictures.thumbnail(q("bare"))), QColor(Qt::red));

    m_store->reload();
    EXPECT_EQ(shown(pictures.thumbnail(q("cat"))), QColor(Qt::blue));
}

TEST_F(CatPicturesTest, APosterIsTheFirstFrameOfTheRestingLoop)
{
    // A 64 × 48 idle loop with an opaque box (10, 8, 20, 30) on a clear ground.
    test::TestMovies movies;
    const QDir cat = addCat("moving");
    const QString movie = movies.make(
        QStringLiteral("idle-stand.mov"),
        test::rgbaGraph(64, 48, 10, 0.2, q("200"), q("100"), q("0"), q("if(%1,255,0)").arg(test::inBox(10, 8, 20, 30))),
        {q("-c:v"), q("qtrle")});
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_TRUE(QFile::copy(movie, cat.filePath(QStringLiteral("Clips/idle-stand.mov"))));
    addCat("still");

    CatPictures& pictures = open();
    const auto poster = posterOf(pictures, q("moving"));
    ASSERT_TRUE(poster);
    // Trimmed to the box with a 12-pixel margin, as far as the frame allows.
    EXPECT_EQ(poster->size(), QSize(42, 48));
    EXPECT_EQ(poster->pixelColor(12, 12), QColor(200, 100, 0));
    EXPECT_EQ(pictures.thumbnail(q("still")), std::nullopt) << "no clips, nothing to read";
}

// A poster that could not be read (the movie reader failed) is read again
// once the reader answers, and told of as it arrives.
TEST_F(CatPicturesTest, APosterMissedIsReadAgainWhenAsked)
{
    test::TestMovies movies;
    const QDir cat = addCat("moving");
    const QString movie = movies.make(QStringLiteral("idle-stand.mov"),
        test::rgbaGraph(64, 48, 10, 0.2, q("200"), q("100"), q("0"), q("255")), {q("-c:v"), q("qtrle")});
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_TRUE(QFile::copy(movie, cat.filePath(QStringLiteral("Clips/idle-stand.mov"))));
    auto answers = std::make_shared<std::atomic<bool>>(false);
    CatPictures& pictures = open([answers]() -> Result<MovieCodecHandle> {
        if (!*answers) {
            return failure(QStringLiteral("The movie reader isn't answering."));
        }
        return test::builtMovieCodec();
    });
    test::coreApplication();
    QSignalSpy arrived(&pictures, &CatPictures::pictureArrived);
    EXPECT_EQ(pictures.thumbnail(q("moving")), std::nullopt);
    EXPECT_FALSE(arrived.wait(500)) << "nothing could be read";

    *answers = true;
    pictures.readMissedAgain();
    ASSERT_TRUE(arrived.wait(30000));
    EXPECT_TRUE(pictures.thumbnail(q("moving")));
}

TEST_F(CatPicturesTest, APosterOfAStackedMovieIsItsColourHalfTurnedUpright)
{
    // 100 × 200, red colour over a white matte, stored turned a quarter
    // counter-clockwise with a track that asks to turn it back.
    test::TestMovies movies;
    const QDir cat = addCat("stacked");
    const QString lying = movies.make(
        QStringLiteral("lying.mp4"),
        test::rgbaGraph(100, 200, 10, 0.1, q("255"), q("if(lt(Y,100),0,255)"), q("if(lt(Y,100),0,255)"), q("255"))
            + QStringLiteral(",format=yuv420p,transpose=2"),
        {q("-c:v"), q("libx264")});
    ASSERT_FALSE(lying.isEmpty());
    const QString upright = movies.remux(QStringLiteral("idle-sit.mp4"), lying, {q("-metadata:s:v"), q("rotate=270")});
    ASSERT_FALSE(upright.isEmpty());
    ASSERT_TRUE(QFile::copy(upright, cat.filePath(QStringLiteral("Clips/idle-sit.mp4"))));

    const auto poster = posterOf(open(), q("stacked"));
    ASSERT_TRUE(poster);
    // Opaque throughout, so not trimmed.
    EXPECT_EQ(poster->size(), QSize(100, 100));
    const QColor middle = poster->pixelColor(50, 50);
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 15);
}

TEST(CatPictureCrop, TrimsToTheOpaquePartWithATwelvePixelMargin)
{
    const QImage cat = still({400, 400}, {30, 40, 100, 80});
    const QImage trimmed = CatPictures::cropped(cat);
    EXPECT_EQ(trimmed.size(), QSize(124, 104));
    EXPECT_EQ(trimmed, cat.copy(18, 28, 124, 104));

    const QImage thin = still({50, 50}, {10, 10, 2, 30});
    EXPECT_EQ(CatPictures::cropped(thin), thin);
    const QImage clear = still({50, 50}, {});
    EXPECT_EQ(CatPictures::cropped(clear), clear);
}

TEST(CatPictureCrop, ColourHalfAllowsThreePixelsOffTwiceAsTall)
{
    const struct {
        QSize size;
        std::optional<QSize> half;
    } cases[] = {
        {{640, 1279}, QSize(640, 639)},
        {{640, 1283}, QSize(640, 641)},
        {{640, 1284}, std::nullopt},
        {{640, 640}, std::nullopt},
        {{2, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        const auto half = CatPictures::colourHalf(image);
        EXPECT_EQ(half ? std::optional<QSize>(half->size()) : std::nullopt, c.half) << c.size.width() << "x"
                                                                                   << c.size.height();
    }
}

} // namespace
} // namespace nemi
