#include "cats/ClipCheck.h"

#include "cats/decoding/DecodeLimits.h"
#include "cats/decoding/TestMovies.h"
#include "support/TestText.h"
#include "support/cats/BuiltMovieCodec.h"
#include "support/cats/ReadersDownCodec.h"
#include "support/cats/TellingMatroska.h"
#include "support/service/TestEventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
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

// A movie of `frames` tiny frames in Matroska, whose header tells the
// length given (in seconds at 100 frames a second), or none.
QByteArray matroskaTelling(test::TestMovies& movies, int frames, std::optional<double> toldSeconds)
{
    return test::matroskaTelling(movies, QStringLiteral("told-%1.mov").arg(frames),
        QStringLiteral("color=c=red:s=16x16:r=100:d=%1").arg(frames / 100.0), toldSeconds);
}

// The decoder of this build, each frame taking `pause` longer to come: a
// movie reader on a slow or loaded machine.
class SlowCodec final : public MovieCodec {
public:
    explicit SlowCodec(std::chrono::milliseconds pause) : pause_(pause) {}

    Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override
    {
        auto reader = codec_->open(path, limits);
        if (!reader) {
            return std::unexpected(reader.error());
        }
        return std::make_unique<Reader>(std::move(*reader), pause_);
    }
    std::optional<double> length(const QString& path) const override { return codec_->length(path); }

private:
    class Reader final : public MovieReader {
    public:
        Reader(std::unique_ptr<MovieReader> reader, std::chrono::milliseconds pause)
            : reader_(std::move(reader))
            , pause_(pause)
        {
        }
        const MovieTrack& track() const override { return reader_->track(); }
        std::unique_ptr<BgraConverter> converter(const FrameTarget& target) override
        {
            return reader_->converter(target);
        }
        std::unique_ptr<MovieFrame> nextFrame() override
        {
            std::this_thread::sleep_for(pause_);
            return reader_->nextFrame();
        }

    private:
        std::unique_ptr<MovieReader> reader_;
        std::chrono::milliseconds pause_;
    };

    const MovieCodecHandle codec_ = test::builtMovieCodec();
    std::chrono::milliseconds pause_;
};

// Room enough for any clip of these tests, on any machine.
constexpr std::chrono::milliseconds kAmpleDeadline{60000};
// A cat of the regular size on a plain screen, in device pixels.
constexpr double kDrawnHeight = 132;

class ClipCheckTest : public ::testing::Test {
protected:
    // Reads the cat folder's clips, over these base clips.
    static ClipsRead readCat(const QString& folder, std::optional<QString> base = std::nullopt,
        std::vector<QUrl> baseClips = {}, const MovieCodecSource& codecs = test::builtMovieCodecs(),
        std::chrono::milliseconds deadline = kAmpleDeadline, double drawnHeight = kDrawnHeight)
    {
        return ClipCheck::read(
            codecs, CatClipLayers{folder, std::move(base), std::move(baseClips)}, deadline, drawnHeight);
    }

    // The cat was refused for that reason, or passed leaving out those clips.
    static void expectVerdict(
        const ClipsRead& read, const std::optional<QString>& refused, const QStringList& leftOut, const char* what)
    {
        if (refused) {
            ASSERT_FALSE(read) << what;
            EXPECT_EQ(read.error(), (ClipsUnread{*refused, false}))
                << what << ": " << read.error().message.toStdString() << " / " << refused->toStdString();
        } else {
            ASSERT_TRUE(read) << what << ": " << read.error().message.toStdString();
            EXPECT_EQ(*read, leftOut) << what;
        }
    }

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
        {"text named as a movie", {{q("idle-sit.mov"), "<html>Not found</html>"}, {q("loop-walk.mov"), good}},
            "Clips/idle-sit.mov"},
        {"a movie cut short", {{q("idle-sit.mov"), good}, {q("loop-walk.mp4"), good.left(good.size() / 2)}},
            "Clips/loop-walk.mp4"},
        {"an index without frames", {{q("idle-sit.mp4"), frameless}}, "Clips/idle-sit.mp4"},
        {"an empty file", {{q("idle-sit.mov"), ""}}, "Clips/idle-sit.mov"},
    };
    for (const auto& c : cases) {
        const ClipsRead read = readCat(catWith(c.clips));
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
}

// The renderer's limits: a movie of more frames than may be decoded, or in
// HEVC, will not play. The clips the cat needs (its resting loop, its
// gaits) must play or the cat is refused with the first of them named; they
// are decoded whole, so a container that tells fewer frames than it holds,
// or none, is found out. An act that will not play is left out, named with
// why for the log; it is read only to its first frame, as the container
// tells it. A folder without a resting loop has nothing to play.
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
    // Tiny frames, one more than may be decoded, in containers that tell ten
    // frames or nothing.
    const QByteArray lying = matroskaTelling(movies, 2001, 0.1);
    const QByteArray silent = matroskaTelling(movies, 2001, std::nullopt);
    ASSERT_FALSE(lying.isEmpty()) << "ffmpeg";
    ASSERT_FALSE(silent.isEmpty()) << "ffmpeg";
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
        {"a resting loop whose container tells ten frames", {{q("idle-sit.mov"), lying}},
            q("Clips/idle-sit.mov") + tooMany, {}},
        {"a gait loop whose container tells nothing", {{q("idle-sit.mp4"), good}, {q("loop-walk.mov"), silent}},
            q("Clips/loop-walk.mov") + tooMany, {}},
        {"an act whose container tells ten frames", {{q("idle-sit.mp4"), good}, {q("act-sit-wave.mov"), lying}},
            std::nullopt, {}},
        {"no resting loop", {{q("act-sit-wave.mp4"), hevc}},
            q("Clips: no movie is a resting loop (idle-<pose> or loop-<pose>)."), {}},
    };
    for (const auto& c : cases) {
        expectVerdict(readCat(catWith(c.clips)), c.refused, c.leftOut, c.what);
    }
}

// The renderer decodes a cat's resting loop whole at its first picture's
// size, twice the height the cat is drawn and at most its movie's, and
// turns away a clip whose frames pass its bytes bound there. The check
// counts every needed clip at that size where the cat is drawn: 130 frames
// of 512x512 (a pack frame four times the movie, so a quarter of the frame
// is the whole movie) pass the bound for a cat drawn large enough to
// decode them whole, and are a fifth of it for a cat drawn small. An act is
// not decoded whole, so it is not counted.
TEST_F(ClipCheckTest, NeededClipsAreCountedAtTheSizeTheCatsFirstPictureIsDecoded)
{
    test::TestMovies movies;
    const QByteArray large = bytesOf(movies.make(q("large.mov"), q("color=c=gray:s=512x512:r=100:d=1.3"),
        {q("-frames:v"), q("130"), q("-c:v"), q("qtrle")}));
    ASSERT_FALSE(large.isEmpty()) << "ffmpeg";
    const QByteArray good = bytesOf(kGoodMovie);
    const QByteArray manifest = R"({"frameSize": 2048})";
    // Drawn large, a quarter of the pack's frame is the whole movie.
    const auto tooLarge = [](const char* movie) {
        return q("Clips/") + QLatin1String(movie) + q(": ") + DecodeLimits{}.tooLargeAt({512, 512});
    };
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> clips;
        double drawnHeight;
        std::optional<QString> refused;
    } cases[] = {
        {"a resting loop drawn large", {{q("clips.json"), manifest}, {q("idle-sit.mov"), large}}, 512,
            tooLarge("idle-sit.mov")},
        {"a gait loop drawn large",
            {{q("clips.json"), manifest}, {q("idle-sit.mp4"), good}, {q("loop-walk.mov"), large}}, 512,
            tooLarge("loop-walk.mov")},
        {"the resting loop drawn small", {{q("clips.json"), manifest}, {q("idle-sit.mov"), large}}, 100,
            std::nullopt},
        {"the movie's own frame", {{q("idle-sit.mov"), large}}, 512, std::nullopt},
        {"an act drawn large",
            {{q("clips.json"), manifest}, {q("idle-sit.mp4"), good}, {q("act-sit-wave.mov"), large}}, 512,
            std::nullopt},
    };
    for (const auto& c : cases) {
        const ClipsRead read
            = readCat(catWith(c.clips), std::nullopt, {}, test::builtMovieCodecs(), kAmpleDeadline, c.drawnHeight);
        expectVerdict(read, c.refused, {}, c.what);
    }
}

// Every clip is drawn into the cat's frame: a needed clip whose sides are
// more than four times apart, though within the decoder's limits, would
// draw the cat as a sliver or in a window larger than the screen, so the
// cat is refused with why. An act is not judged by its shape.
TEST_F(ClipCheckTest, ANeededClipWhoseSidesAreFarApartRefusesTheCat)
{
    test::TestMovies movies;
    const auto made = [&](const QString& size) {
        const QByteArray bytes = bytesOf(movies.make(q("shape-") + size + q(".mov"),
            q("color=c=gray:s=") + size + q(":r=10:d=0.3"), {q("-c:v"), q("qtrle")}));
        EXPECT_FALSE(bytes.isEmpty()) << "ffmpeg: " << size.toStdString();
        return bytes;
    };
    const QByteArray good = bytesOf(kGoodMovie);
    const QString why = q(": The clip's frame is %1 pixels; a cat's frame may be at most 4 times as wide as tall or as "
                          "tall as wide, or the cat would not fit the screen.");
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> clips;
        std::optional<QString> refused;
    } cases[] = {
        {"a resting loop tall and narrow", {{q("idle-sit.mov"), made(q("16x4096"))}},
            q("Clips/idle-sit.mov") + why.arg(q("16 × 4096"))},
        {"a resting loop wide and low", {{q("idle-sit.mov"), made(q("4096x16"))}},
            q("Clips/idle-sit.mov") + why.arg(q("4096 × 16"))},
        {"a gait loop a little too wide", {{q("idle-sit.mp4"), good}, {q("loop-walk.mov"), made(q("324x80"))}},
            q("Clips/loop-walk.mov") + why.arg(q("324 × 80"))},
        {"a resting loop four times as tall as wide", {{q("idle-sit.mov"), made(q("64x256"))}}, std::nullopt},
        {"an act wide and low", {{q("idle-sit.mp4"), good}, {q("act-sit-wave.mov"), made(q("4096x16"))}},
            std::nullopt},
    };
    for (const auto& c : cases) {
        expectVerdict(readCat(catWith(c.clips)), c.refused, {}, c.what);
    }
}

TEST_F(ClipCheckTest, MoviesThatCannotBeReadForWantOfADecoderFail)
{
    const MovieCodecSource none = [] {
        return Result<MovieCodecHandle>(failure(q("The video decoder can't be loaded.")));
    };
    const ClipsRead read = readCat(catWith({{q("idle-sit.mp4"), bytesOf(kGoodMovie)}}), std::nullopt, {}, none);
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
    const ClipsRead read = readCat(catWith({{q("idle-sit.mp4"), bytesOf(kGoodMovie)}}), std::nullopt, {}, down);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().readerDown) << read.error().message.toStdString();
    EXPECT_TRUE(read.error().message.startsWith(q("Clips/idle-sit.mp4: "))) << read.error().message.toStdString();
}

// The check runs off the asking thread and answers on it, in the order
// asked; an asker that went meanwhile hears nothing.
TEST_F(ClipCheckTest, AnswersTheThreadThatAskedUnlessTheAskerWent)
{
    ClipCheck check(test::builtMovieCodecs(), kAmpleDeadline, [] { return kDrawnHeight; });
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

// A needed clip is read whole within the reader's deadline: one that takes
// longer (every frame slow to come) refuses the cat, named with the time
// it may take; an act is read only to its first frame, however slow.
TEST_F(ClipCheckTest, ANeededClipSlowerThanTheDeadlineRefusesTheCatAndAnActIsNotReadWhole)
{
    using namespace std::chrono_literals;
    const QByteArray good = bytesOf(kGoodMovie); // 12 frames
    const MovieCodecSource slow = [] { return Result<MovieCodecHandle>(std::make_shared<const SlowCodec>(50ms)); };

    const ClipsRead refused = readCat(catWith({{q("idle-sit.mp4"), good}}), std::nullopt, {}, slow, 200ms);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (ClipsUnread{q("Clips/idle-sit.mp4: The clip takes longer than 0.2 s to decode.")}));

    const ClipsRead withAct = readCat(
        catWith({{q("idle-sit.mp4"), good}, {q("act-sit-wave.mp4"), good}}), std::nullopt, {}, slow, 2000ms);
    ASSERT_TRUE(withAct) << withAct.error().message.toStdString();
    EXPECT_TRUE(withAct->isEmpty());
}

// A cat with a base is judged over the clips it will play, its own over its
// base's: its own act that will not play is left out (the docs' "Pip"),
// clips it lacks are its base's, and a cat with nothing to play (no movie
// of its own, or no resting loop, and no base installed) is refused with
// why. Its own resting loop that will not play refuses it: the renderer
// plays the cat's own over the base's.
TEST_F(ClipCheckTest, ACatWithABaseIsJudgedOverTheClipsItWillPlay)
{
    test::TestMovies movies;
    const QByteArray good = bytesOf(kGoodMovie);
    const QByteArray hevc = bytesOf(movies.make(q("hevc.mp4"), q("color=c=red:s=64x64:r=10:d=1.2"),
        q("-c:v libx265 -x265-params log-level=error").split(QLatin1Char(' '))));
    ASSERT_FALSE(hevc.isEmpty()) << "ffmpeg";
    const std::vector<QUrl> base{
        QUrl::fromLocalFile(QDir(catWith({{q("idle-sit.mp4"), good}, {q("loop-walk.mp4"), good}})).filePath(q("Clips")))};
    const std::optional<QString> tabby = q("tabby");
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> clips;
        std::optional<QString> base;
        std::vector<QUrl> baseClips;
        std::optional<QString> refused;
        QStringList leftOut;
    } cases[] = {
        {"its own act will not play", {{q("act-sit-wave.mp4"), hevc}}, tabby, base, std::nullopt,
            {q("Clips/act-sit-wave.mp4: HEVC clips can't be decoded here.")}},
        {"no movie of its own", {}, tabby, base, std::nullopt, {}},
        {"its own gait over the base's", {{q("loop-walk.mp4"), good}}, tabby, base, std::nullopt, {}},
        {"its own resting loop will not play", {{q("idle-sit.mp4"), "text"}}, tabby, base,
            q("Clips/idle-sit.mp4: The clip can't be opened."), {}},
        {"no movie and a base not installed", {}, tabby, {},
            q("it has no movies of its own, and its base cat \"tabby\" is not installed."), {}},
        {"only an act and a base not installed", {{q("act-sit-wave.mp4"), good}}, tabby, {},
            q("Clips: no movie is a resting loop (idle-<pose> or loop-<pose>), and its base cat \"tabby\" is not "
              "installed."),
            {}},
        {"no movie and no base", {}, std::nullopt, {}, q("it has no movies of its own and no base cat."), {}},
    };
    for (const auto& c : cases) {
        expectVerdict(readCat(catWith(c.clips), c.base, c.baseClips), c.refused, c.leftOut, c.what);
    }
}

// The check finds a cat's base through its "cat.json" and the store's
// folders; a check it passed holds while its files and its base's stay,
// and not once the base is gone.
TEST_F(ClipCheckTest, ABasedCatsPassedCheckHoldsOnlyWhileItsBaseStays)
{
    const QByteArray good = bytesOf(kGoodMovie);
    const QUrl base = QUrl::fromLocalFile(QDir(catWith({{q("idle-sit.mp4"), good}})).filePath(q("Clips")));
    bool installed = true;
    ClipCheck check(test::builtMovieCodecs(), kAmpleDeadline, [] { return kDrawnHeight; }, [&](const QString& id) {
        return installed && id == u"tabby" ? std::vector<QUrl>{base} : std::vector<QUrl>{};
    });
    const QString pip = catWith({{q("act-sit-wave.mp4"), good}});
    QFile profile(QDir(pip).filePath(q("cat.json")));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(R"({"id":"pip","name":"Pip","base":"tabby"})");
    profile.close();

    std::optional<ClipsRead> answer;
    const QObject asker;
    check.check(pip, &asker, [&](const ClipsRead& read) { answer = read; });
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer) << answer->error().message.toStdString();
    EXPECT_TRUE(check.passedBefore(pip).has_value());

    installed = false;
    EXPECT_FALSE(check.passedBefore(pip).has_value()) << "judged again without its base";
    answer.reset();
    check.check(pip, &asker, [&](const ClipsRead& read) { answer = read; });
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().message, q("Clips: no movie is a resting loop (idle-<pose> or loop-<pose>), and its "
                                         "base cat \"tabby\" is not installed."));
}

} // namespace
} // namespace nemi
