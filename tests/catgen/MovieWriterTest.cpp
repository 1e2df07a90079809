#include "MovieWriter.h"

#include "cats/decoding/DecodedClip.h"
#include "support/cats/BuiltMovieCodec.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi::catgen {
namespace {

// The decoder premultiplies what it reads, so the movie must hold straight
// alpha: a half-transparent edge then comes back at its own colour, neither
// darkened twice nor brightened.
TEST(MovieWriterTest, HalfTransparentPixelsComeBackAtTheirColour)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("idle-sit.mov"));
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(QRect(4, 4, 20, 20), QColor(240, 120, 40, 128));
        p.fillRect(QRect(30, 10, 20, 30), QColor(30, 60, 200));
    }
    MovieWriter movie;
    ASSERT_EQ(movie.open(path, 64, 48, 24), QString());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(movie.write(picture), QString());
    }
    ASSERT_EQ(movie.finish(), QString());

    const auto decoded = DecodedClip::decode(*test::builtMovieCodec(), Clip{QStringLiteral("idle-sit"), QUrl::fromLocalFile(path), ClipKind::loop(),
                                                  QStringLiteral("sit"), {}, false, std::nullopt},
                                             1);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message.toStdString();
    const DecodedClip& clip = **decoded;
    EXPECT_EQ(clip.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(clip.fps, 24);
    const QImage& frame = clip.frames.front();
    // Frames are cropped to the cat; the crop's origin maps back to the movie.
    const auto at = [&](int x, int y) { return frame.pixelColor(x - clip.crop.x, y - clip.crop.y); };
    const QColor half = at(10, 10), solid = at(40, 20), clear = at(27, 30);
    EXPECT_NEAR(half.alpha(), 128, 2);
    EXPECT_NEAR(qRed(frame.pixel(10 - clip.crop.x, 10 - clip.crop.y)), 120, 3) << "premultiplied once";
    EXPECT_NEAR(half.red(), 240, 4);
    EXPECT_NEAR(half.green(), 120, 4);
    EXPECT_NEAR(half.blue(), 40, 4);
    EXPECT_EQ(solid, QColor(30, 60, 200));
    EXPECT_EQ(clear.alpha(), 0);
}

} // namespace
} // namespace nemi::catgen
