#include "cats/ClipCheck.h"

#include "cats/decoding/TestMovies.h"
#include "support/TestText.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/ReadersDownCodec.h"
#include "support/service/TestEventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace nemi {
namespace {

using nemi::test::q;

const QString kGoodMovie = QStringLiteral(NEMI_TEST_DATA_DIR "/cats/half-second.mp4");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same movie with its index ahead of its frames, cut right after the
// index: it opens, and no frame is left to read.
QByteArray framelessMovie(test::TestMovies& movies)
{
    const QString remuxed = movies.remux(
        QStringLiteral("fast.mp4"), kGoodMovie, {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    const QByteArray whole = bytesOf(remuxed);
    const qsizetype index = whole.indexOf("moov");
    if (index < 4) {
        return {};
    }
    const auto size = static_cast<qsizetype>(qFromBigEndian<quint32>(whole.constData() + index - 4));
    return whole.left(index - 4 + size);
}

class ClipCheckTest : public ::testing::Test {
protected:
    // A cat folder whose "Clips" folder holds these files.
    QString catWith(const std::vector<std::pair<QString, QByteArray>>& clips)
    {
        const QString cat = dir.filePath(QStringLiteral("cat-%1").arg(++cats));
        QDir(cat).mkpath(QStringLiteral("Clips"));
        for (const auto& [name, bytes] : clips) {
            QFile file(QDir(cat).filePath(QStringLiteral("Clips/") + name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        return cat;
    }

    QCoreApplication& app = testApplication();
    QTemporaryDir dir;
    int cats = 0;
};

// Each movie must give its first frame; the first that does not is named,
// in name order, with why; files that are not movies are no clips.
TEST_F(ClipCheckTest, EveryMovieGivesItsFirstFrameOrTheFirstThatGivesNoneIsNamed)
{
    test::TestMovies movies;
    const QByteArray good = bytesOf(kGoodMovie);
    ASSERT_FALSE(good.isEmpty());
    const QByteArray frameless = framelessMovie(movies);
    ASSERT_FALSE(frameless.isEmpty()) << "ffmpeg";
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> clips;
        std::optional<const char*> named; // none: the clips read
    } cases[] = {
        {"movies that read", {{q("idle-sit.mp4"), good}, {q("loop-walk.mov"), good}}, std::nullopt},
        {"files that are not movies",
            {{q("clips.json"), "{}"}, {q("notes.txt"), "not a movie"}, {q("idle-sit.mp4"), good}}, std::nullopt},
        {"no clips of its own", {}, std::nullopt},
        {"text named as a movie", {{q("idle-sit.mov"), "<html>Not found</html>"}, {q("loop-walk.mov"), good}},
            "Clips/idle-sit.mov"},
        {"a movie cut short", {{q("idle-sit.mov"), good}, {q("loop-walk.mp4"), good.left(good.size() / 2)}},
            "Clips/loop-walk.mp4"},
        {"an index without frames", {{q("idle-sit.mp4"), frameless}}, "Clips/idle-sit.mp4"},
        {"an empty file", {{q("idle-sit.mov"), ""}}, "Clips/idle-sit.mov"},
    };
    for (const auto& c : cases) {
        const ClipsRead read = ClipCheck::read(test::builtMovieCodecs(), catWith(c.clips));
        if (c.named) {
            ASSERT_FALSE(read) << c.what;
            // Then why, in the decoder's words.
            EXPECT_TRUE(read.error().message.startsWith(q(*c.named) + q(": The clip")))
                << c.what << ": " << read.error().message.toStdString();
        } else {
            ASSERT_TRUE(read) << c.what << ": " << read.error().message.toStdString();
            EXPECT_TRUE(read->isEmpty()) << c.what;
        }
    }
    EXPECT_TRUE(ClipCheck::read(test::builtMovieCodecs(), dir.filePath(QStringLiteral("no-such-cat"))));
}

// The renderer's limits, read from the container before any frame is
// decoded: a movie of more frames than may be decoded, or in HEVC, will not
// play. The clips the cat needs (its resting loop, its gaits) must play or
// the cat is refused with the first of them named; an act that will not is
// left out, named with why for the log. A folder that makes no cat on its
// own needs every movie.
TEST_F(ClipCheckTest, TheClipsTheCatNeedsMustPlayWithinTheRenderersLimitsAndItsOthersAreLeftOut)
{
    test::TestMovies movies;
    const auto made = [&](const char* name, const char* graph, const char* encoder) {
        const QByteArray bytes = bytesOf(movies.make(q(name), q(graph), q(encoder).split(QLatin1Char(' '))));
        EXPECT_FALSE(bytes.isEmpty()) << "ffmpeg: " << name;
        return bytes;
    };
    const QByteArray good = bytesOf(kGoodMovie);
    // One frame more than may be decoded, and as many as may.
    const QByteArray tooLong = made("long.mov", "color=c=red:s=16x16:r=100:d=20.01", "-c:v qtrle");
    const QByteArray longest = made("longest.mov", "color=c=red:s=16x16:r=100:d=20", "-c:v qtrle");
    const QByteArray hevc
        = made("hevc.mp4", "color=c=red:s=64x64:r=10:d=1.2", "-c:v libx265 -x265-params log-level=error");
    const QString tooMany = q(": The clip has too many frames.");
    const QString noHevc = q(": HEVC clips can't be decoded here.");
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> clips;
        std::optional<QString> refused; // the needed clip named
        QStringList leftOut;
    } cases[] = {
        {"an act in HEVC", {{q("idle-sit.mp4"), good}, {q("loop-walk.mp4"), good}, {q("act-sit-wave.mp4"), hevc}},
            std::nullopt, {q("Clips/act-sit-wave.mp4") + noHevc}},
        {"acts too long and in HEVC",
            {{q("act-sit-happy.mov"), tooLong}, {q("act-sit-wave.mp4"), hevc}, {q("idle-sit.mp4"), good}}, std::nullopt,
            {q("Clips/act-sit-happy.mov") + tooMany, q("Clips/act-sit-wave.mp4") + noHevc}},
        {"a resting loop too long", {{q("act-sit-wave.mp4"), hevc}, {q("idle-sit.mov"), tooLong}},
            q("Clips/idle-sit.mov") + tooMany, {}},
        {"a resting loop as long as may be", {{q("idle-sit.mov"), longest}}, std::nullopt, {}},
        {"a gait loop in HEVC", {{q("idle-sit.mp4"), good}, {q("loop-walk.mp4"), hevc}},
            q("Clips/loop-walk.mp4") + noHevc, {}},
        {"no resting loop of its own", {{q("act-sit-wave.mp4"), hevc}}, q("Clips/act-sit-wave.mp4") + noHevc, {}},
    };
    for (const auto& c : cases) {
        const ClipsRead read = ClipCheck::read(test::builtMovieCodecs(), catWith(c.clips));
        if (c.refused) {
            ASSERT_FALSE(read) << c.what;
            EXPECT_EQ(read.error(), (ClipsUnread{*c.refused, false})) << c.what;
        } else {
            ASSERT_TRUE(read) << c.what << ": " << read.error().message.toStdString();
            EXPECT_EQ(*read, c.leftOut) << c.what;
        }
    }
}

TEST_F(ClipCheckTest, MoviesThatCannotBeReadForWantOfADecoderFail)
{
    const MovieCodecSource none = [] {
        return Result<MovieCodecHandle>(failure(q("The video decoder can't be loaded.")));
    };
    const ClipsRead read = ClipCheck::read(none, catWith({{q("idle-sit.mp4"), bytesOf(kGoodMovie)}}));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), (ClipsUnread{q("The video decoder can't be loaded."), false}));
}

// While no movie reader answers (one hung and was given up), a movie says
// nothing of the pack: the check fails as the readers', not the movie's.
TEST_F(ClipCheckTest, AMovieNoReaderAnswersForFailsAsTheReadersNotThePacks)
{
    const MovieCodecSource down = [] {
        return Result<MovieCodecHandle>(std::make_shared<const test::ReadersDownCodec>());
    };
    const ClipsRead read = ClipCheck::read(down, catWith({{q("idle-sit.mp4"), bytesOf(kGoodMovie)}}));
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().readerDown) << read.error().message.toStdString();
    EXPECT_TRUE(read.error().message.startsWith(q("Clips/idle-sit.mp4: "))) << read.error().message.toStdString();
}

// The check runs off the asking thread and answers on it, in the order
// asked; an asker that went meanwhile hears nothing.
TEST_F(ClipCheckTest, AnswersTheThreadThatAskedUnlessTheAskerWent)
{
    ClipCheck check(test::builtMovieCodecs());
    const QString readable = catWith({{q("idle-sit.mp4"), bytesOf(kGoodMovie)}});
    const QString unreadable = catWith({{q("idle-sit.mov"), "text"}});
    std::vector<std::pair<bool, bool>> answers; // read, on the asking thread
    const QObject asker;
    const auto answer = [&](const ClipsRead& read) {
        answers.emplace_back(read.has_value(), QThread::currentThread() == app.thread());
    };
    check.check(readable, &asker, answer);
    check.check(unreadable, &asker, answer);
    auto gone = std::make_unique<QObject>();
    bool heard = false;
    check.check(readable, gone.get(), [&](const ClipsRead&) { heard = true; });
    gone.reset();
    check.check(readable, &asker, answer);
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}, {true, true}}));
    EXPECT_FALSE(heard);
}

} // namespace
} // namespace nemi
