#include "cats/FfmpegClipDurationReader.h"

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

} // namespace
} // namespace nemi
