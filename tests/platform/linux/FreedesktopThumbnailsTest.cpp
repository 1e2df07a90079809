#include "platform/linux/FreedesktopThumbnails.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nemi {
namespace {

TEST(FreedesktopThumbnailsTest, TakesAFreshThumbnailOfAFittingSizeAndNeverAStaleOne)
{
    QTemporaryDir home;
    const QString cache = home.filePath(QStringLiteral("cache"));
    const QString file = home.filePath(QStringLiteral("Desktop/holiday photo #1.jpg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const QString modified = QString::number(QFileInfo(file).lastModified().toSecsSinceEpoch());

    const auto cached = [&](const char* folder, int side, Qt::GlobalColor colour, const QString& mtime) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        image.setText(QStringLiteral("Thumb::MTime"), mtime);
        ASSERT_TRUE(QDir().mkpath(cache + QLatin1Char('/') + QLatin1String(folder)));
        ASSERT_TRUE(image.save(
            cache + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + FreedesktopThumbnails::nameOf(file)));
    };
    EXPECT_EQ(FreedesktopThumbnails::find(file, 64, cache), std::nullopt) << "nothing is made";

    cached("normal", 128, Qt::red, modified);
    cached("large", 256, Qt::blue, modified);
    const struct {
        int pixels;
        int side;
    } cases[] = {{64, 128}, {128, 128}, {129, 256}, {2000, 256}};
    for (const auto& each : cases) {
        const std::optional<QImage> found = FreedesktopThumbnails::find(file, each.pixels, cache);
        ASSERT_TRUE(found) << each.pixels;
        EXPECT_EQ(found->width(), each.side) << each.pixels;
    }

    cached("large", 256, Qt::blue, QString::number(modified.toLongLong() - 60));
    EXPECT_EQ(FreedesktopThumbnails::find(file, 200, cache)->width(), 128) << "the stale large one is passed over";
    cached("normal", 128, Qt::red, QStringLiteral("0"));
    EXPECT_EQ(FreedesktopThumbnails::find(file, 64, cache), std::nullopt);

    // The name is the MD5 of the file's URI, spaces and all escaped.
    EXPECT_EQ(FreedesktopThumbnails::nameOf(QStringLiteral("/home/jens/photos/me.png")),
        QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

} // namespace
} // namespace nemi
