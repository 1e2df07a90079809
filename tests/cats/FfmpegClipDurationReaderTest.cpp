#include "cats/FfmpegClipDurationReader.h"

#include "cats/LocalMovieInput.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

QUrl dataFile(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral(NEMI_TEST_DATA_DIR "/cats/") + QString::fromUtf8(name));
}

TEST(FfmpegClipDurationReader, ReadsTheVideoTracksDuration)
{
    const auto seconds = FfmpegClipDurationReader().length(dataFile("half-second.mp4"));
    ASSERT_TRUE(seconds.has_value());
    EXPECT_NEAR(*seconds, 0.5, 1e-3);
}

TEST(FfmpegClipDurationReader, NoLengthWithoutAVideoTrack)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("idle-sit.mov"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();

    const FfmpegClipDurationReader reader;
    EXPECT_FALSE(reader.length(dataFile("audio-only.mp4")).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(text)).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov")))).has_value());
    EXPECT_FALSE(reader.length(QUrl::fromLocalFile(dir.path())).has_value());
}

// A pack's movie is opened as a local movie only: a playlist or concat list
// saved under a movie's name must not make FFmpeg read what it points to.
TEST(FfmpegClipDurationReader, OpensOnlyLocalMovieContainers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(dataFile("half-second.mp4").toLocalFile(), dir.filePath(QStringLiteral("half-second.mp4"))));
    const QString list = dir.filePath(QStringLiteral("tr-sit-to-stand.mov"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ffconcat version 1.0\nfile 'half-second.mp4'\n");
    file.close();

    EXPECT_EQ(openLocalMovie(list), nullptr);
    EXPECT_FALSE(FfmpegClipDurationReader().length(QUrl::fromLocalFile(list)).has_value());
    EXPECT_NE(openLocalMovie(dir.filePath(QStringLiteral("half-second.mp4"))), nullptr);
    EXPECT_EQ(openLocalMovie(QStringLiteral("concat:") + dir.filePath(QStringLiteral("half-second.mp4"))), nullptr);
}

} // namespace
} // namespace nemi
