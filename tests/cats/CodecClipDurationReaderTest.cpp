#include "cats/CodecClipDurationReader.h"

#include "support/cats/BuiltMovieCodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QUrl dataFile(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral(NEMI_TEST_DATA_DIR "/cats/") + QString::fromUtf8(name));
}

TEST(CodecClipDurationReader, ReadsTheVideoTracksDuration)
{
    const auto seconds = CodecClipDurationReader(test::builtMovieCodecs()).length(dataFile("half-second.mp4"));
    ASSERT_TRUE(seconds.has_value());
    EXPECT_NEAR(*seconds, 0.5, 1e-3);
}

TEST(CodecClipDurationReader, NoLengthWithoutAVideoTrackOrADecoder)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("idle-sit.mov"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();

    const CodecClipDurationReader reader(test::builtMovieCodecs());
    EXPECT_FALSE(reader.length(dataFile("audio-only.mp4")).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(text)).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov")))).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(dir.path())).has_value());

    const CodecClipDurationReader withoutDecoder([]() -> Result<MovieCodecHandle> {
        return failure(QStringLiteral("The video decoder can't be loaded."));
    });
    EXPECT_FALSE(withoutDecoder.length(dataFile("half-second.mp4")).has_value());
}

// Every view that loads a pack asks each clip's length: a file asked again
// is not read again until it changes.
TEST(CodecClipDurationReader, ReadsAFileAgainOnlyOnceItChanged)
{
    class Counting final : public MovieCodec {
    public:
        explicit Counting(MovieCodecHandle real) : real_(std::move(real)) {}
        Result<std::unique_ptr<MovieReader>, MovieFault> open(const QString& path, const DecodeLimits& limits) const override
        {
            return real_->open(path, limits);
        }
        std::optional<double> length(const QString& path) const override
        {
            ++asked;
            return real_->length(path);
        }
        mutable int asked = 0;

    private:
        MovieCodecHandle real_;
    };
    const MovieCodecHandle real = test::builtMovieCodec();
    ASSERT_TRUE(real);
    const auto counting = std::make_shared<Counting>(real);
    const CodecClipDurationReader reader([counting]() -> Result<MovieCodecHandle> { return counting; });

    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("idle-sit.mov"));
    ASSERT_TRUE(QFile::copy(dataFile("half-second.mp4").toLocalFile(), movie));
    const QString missing = dir.filePath(QStringLiteral("missing.mov"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.length(QUrl::fromLocalFile(movie)).has_value());
        EXPECT_FALSE(reader.length(QUrl::fromLocalFile(missing)).has_value());
    }
    EXPECT_EQ(counting->asked, 4) << "the movie once, the missing file each time";

    // Another movie in its place (as an update of the pack writes it).
    QFile::remove(movie);
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(movie)).has_value());
    EXPECT_EQ(counting->asked, 5);
}

// A pack's movie is opened as a local movie only: a playlist or concat list
// saved under a movie's name must not make FFmpeg read what it points to.
TEST(CodecClipDurationReader, OpensOnlyLocalMovieContainers)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("half-second.mp4"));
    ASSERT_TRUE(QFile::copy(dataFile("half-second.mp4").toLocalFile(), movie));
    const QString list = dir.filePath(QStringLiteral("tr-sit-to-stand.mov"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ffconcat version 1.0\nfile 'half-second.mp4'\n");
    file.close();

    const MovieCodecHandle codec = test::builtMovieCodec();
    ASSERT_TRUE(codec);
    const auto listOpened = codec->open(list, {});
    ASSERT_FALSE(listOpened);
    EXPECT_EQ(listOpened.error(), MovieFault::cannotOpen);
    EXPECT_FALSE(CodecClipDurationReader(test::builtMovieCodecs()).length(QUrl::fromLocalFile(list)).has_value());
    EXPECT_TRUE(codec->open(movie, {}));
    EXPECT_FALSE(codec->open(QStringLiteral("concat:") + movie, {}));
}

} // namespace
} // namespace nemi
