#include "cats/decoding/FramePictures.h"

#include <QColor>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace nemi {
namespace {

// A drawn cat's picture: a clear field with a flat body in it, which packs
// to a small part of its size.
QImage drawnPicture(int shade)
{
    QImage picture(120, 90, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int y = 20; y < 70; ++y) {
        for (int x = 30; x < 90; ++x) {
            picture.setPixelColor(x, y, QColor(shade, 80, 40));
        }
    }
    return picture;
}

// Noise, which deflate cannot pack.
QImage noisePicture()
{
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = random.generate();
        }
    }
    return picture;
}

TEST(FramePictures, PackedPicturesComeBackPixelForPixelAndHoldLessUntilAskedFor)
{
    FramePictures frames;
    const QImage first = drawnPicture(200);
    const QImage second = drawnPicture(150);
    for (const QImage& picture : {first, first, second, first}) {
        frames.push_back(picture);
    }
    const std::int64_t whole = first.sizeInBytes() + second.sizeInBytes();
    EXPECT_EQ(frames.heldBytes(), whole) << "a picture shared by frames counts once";

    const FramePictures packed = frames.packed();
    ASSERT_EQ(packed.size(), 4u);
    const std::int64_t asPacked = packed.heldBytes();
    EXPECT_LT(asPacked, whole / 7);

    // Asking unpacks once for all the frames that share the picture.
    EXPECT_EQ(packed[0], first);
    EXPECT_EQ(packed[3], first);
    EXPECT_EQ(packed[0].cacheKey(), packed[1].cacheKey()) << "an unchanged picture keeps its key while unpacked";
    EXPECT_EQ(packed.heldBytes(), asPacked + first.sizeInBytes());
    EXPECT_EQ(packed[2], second);
    std::vector<QImage> all(packed.begin(), packed.end());
    EXPECT_EQ(all, (std::vector<QImage>{first, first, second, first}));

    packed.repack();
    EXPECT_EQ(packed.heldBytes(), asPacked);
    EXPECT_EQ(packed[2], second) << "unpacked again when asked again";
    EXPECT_EQ(frames.heldBytes(), whole) << "the pictures it was packed from are untouched";
}

TEST(FramePictures, APictureThatPacksNoSmallerStaysWhole)
{
    FramePictures frames;
    const QImage noise = noisePicture();
    frames.push_back(noise);
    frames.push_back(QImage());
    const FramePictures packed = frames.packed();
    EXPECT_EQ(packed.heldBytes(), noise.sizeInBytes());
    EXPECT_EQ(packed[0].cacheKey(), noise.cacheKey()) << "the same picture, not a copy";
    EXPECT_TRUE(packed[1].isNull());
}

// The renderer draws on the GUI thread while another thread may pack the
// pictures again; each ask still gets the whole picture.
TEST(FramePictures, AskingAndPackingAgainFromTwoThreadsAgree)
{
    FramePictures frames;
    std::vector<QImage> pictures;
    for (int shade = 0; shade < 8; ++shade) {
        pictures.push_back(drawnPicture(shade * 30));
        frames.push_back(pictures.back());
    }
    const FramePictures packed = frames.packed();
    std::atomic<bool> done = false;
    std::thread packing([&] {
        while (!done) {
            packed.repack();
        }
    });
    for (int round = 0; round < 50; ++round) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            ASSERT_EQ(packed[i], pictures[i]);
        }
    }
    done = true;
    packing.join();
}

} // namespace
} // namespace nemi
