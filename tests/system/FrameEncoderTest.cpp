#include "system/CardImage.h"
#include "system/FrameEncoder.h"

#include "support/platform/CoreApplication.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace nemi {
namespace {

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST(FrameEncoder, StopsAtTheFirstQualityWhoseBase64FitsTheLimit)
{
    constexpr std::int64_t limit = 716'800;
    EXPECT_EQ(FrameEncoder::base64Length(537'600), limit);
    EXPECT_EQ(FrameEncoder::base64Length(537'601), limit + 4);

    const QImage image = filled(8, 8, Qt::gray);
    struct Case {
        const char* what;
        qsizetype firstSize;
        std::vector<double> tried;
        std::optional<qsizetype> sentBytes;
    };
    const Case cases[] = {
        {"exactly at the limit", 537'600, {0.65}, 537'600},
        {"one byte over: 0.5 next", 537'601, {0.65, 0.5}, 1000},
    };
    for (const Case& c : cases) {
        std::vector<double> tried;
        const auto write = [&](const QImage&, double quality) -> std::optional<QByteArray> {
            tried.push_back(quality);
            return QByteArray(tried.size() == 1 ? c.firstSize : 1000, 'x');
        };
        const std::optional<QString> text = FrameEncoder::jpegBase64(image, limit, write);
        EXPECT_EQ(tried, c.tried) << c.what;
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(QByteArray::fromBase64(text->toLatin1()).size(), *c.sentBytes) << c.what;
        EXPECT_LE(text->size(), limit) << c.what;
    }

    std::vector<double> tried;
    const auto tooLarge = [&](const QImage&, double quality) -> std::optional<QByteArray> {
        tried.push_back(quality);
        return QByteArray(600'000, 'x');
    };
    EXPECT_EQ(FrameEncoder::jpegBase64(image, limit, tooLarge), std::nullopt) << "even 0.1 is too long";
    EXPECT_EQ(tried, std::vector<double>(FrameEncoder::qualities.begin(), FrameEncoder::qualities.end()));
    int calls = 0;
    const auto broken = [&](const QImage&, double) -> std::optional<QByteArray> {
        ++calls;
        return std::nullopt;
    };
    EXPECT_EQ(FrameEncoder::jpegBase64(image, limit, broken), std::nullopt);
    EXPECT_EQ(calls, 1) << "a writer that fails is not asked again";
    EXPECT_EQ(FrameEncoder::jpegBase64(QImage(), limit), std::nullopt) << "no image";
}

TEST(FrameEncoder, TransparentPartsEncodeWhiteAndGreyFramesRunFromTheTop)
{
    test::coreApplication();
    const QImage clear = filled(32, 32, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    const std::optional<QString> text = FrameEncoder::jpegBase64(clear, 716'800);
    ASSERT_TRUE(text);
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(text->toLatin1()), "JPEG");
    ASSERT_EQ(decoded.size(), clear.size());
    EXPECT_GE(qGray(decoded.pixel(16, 16)), 250) << "white, not black";

    const std::optional<LumaFrame> white = FrameEncoder::luma(filled(1920, 1080, Qt::white), 64, 40);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->width, 64);
    EXPECT_EQ(white->height, 40);
    EXPECT_EQ(white->luma, QByteArray(2560, char(255)));

    QImage halves = filled(100, 100, Qt::black);
    for (int y = 50; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            halves.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    const std::optional<LumaFrame> split = FrameEncoder::luma(halves, 4, 4);
    ASSERT_TRUE(split);
    EXPECT_EQ(static_cast<unsigned char>(split->luma.front()), 0) << "the top row first";
    EXPECT_EQ(static_cast<unsigned char>(split->luma.back()), 255);
    EXPECT_EQ(FrameEncoder::luma(halves, 0, 40), std::nullopt);
    EXPECT_EQ(LumaFrame::make(2, 2, QByteArray(3, '\0')), std::nullopt) << "the bytes must fill the size";
}

TEST(FrameEncoder, FitsToTheExactSizeWithoutAlpha)
{
    const QImage image = filled(300, 200, Qt::blue);
    EXPECT_EQ(FrameEncoder::fitted(image, 0, 100).cacheKey(), image.cacheKey()) << "a side below 1: the image itself";
    EXPECT_EQ(FrameEncoder::fitted(image, 300, 200).cacheKey(), image.cacheKey()) << "already that size";
    const QImage smaller = FrameEncoder::fitted(image, 128, 37);
    EXPECT_EQ(smaller.size(), QSize(128, 37));
    EXPECT_FALSE(smaller.hasAlphaChannel());
    const QImage clear = FrameEncoder::fitted(filled(10, 10, Qt::transparent, QImage::Format_ARGB32), 5, 5);
    EXPECT_EQ(clear.pixel(2, 2), qRgb(0, 0, 0)) << "transparent becomes black in a fitted frame";
}

// The cells a region of the display covers in its 64 x 40 grey frame, one
// more all round, where the frame's smoothing spreads what is there.
TEST(FrameEncoder, NamesTheCellsOfAGreyFrameARegionCoversAndTheirNeighbours)
{
    // A 640 x 400 display at (100, 50): a cell is 10 x 10 pixels.
    const QRect display(100, 50, 640, 400);
    const auto masked = [&](const QRegion& region) {
        const CellMask cells = FrameEncoder::cellsCovering(region, display, 64, 40);
        std::vector<std::pair<std::int64_t, std::int64_t>> found;
        for (std::int64_t row = 0; row < 40; ++row) {
            for (std::int64_t column = 0; column < 64; ++column) {
                if (cells.masks(column, row)) {
                    found.emplace_back(column, row);
                }
            }
        }
        return found;
    };
    using Cells = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(masked(QRegion(122, 72, 6, 6)), (Cells{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}))
        << "a region inside cell (2, 2)";
    EXPECT_EQ(masked(QRegion(100, 50, 1, 1)), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}})) << "at the corner, cut to the frame";
    EXPECT_TRUE(masked(QRegion(0, 0, 100, 50)).empty()) << "off the display";
    EXPECT_EQ(masked(QRegion(100, 50, 640, 400)).size(), 64u * 40u);
    EXPECT_TRUE(masked(QRegion()).empty());
}

TEST(CardImage, DrawsTheMarkWherePointsCountFromTheTop)
{
    EXPECT_DOUBLE_EQ(CardImage::markRadius(200, 100), 9.0) << "4.5 would be below the minimum";
    EXPECT_DOUBLE_EQ(CardImage::markRadius(400, 300), 13.5);

    const std::optional<QImage> marked = CardImage::marked(filled(400, 300, Qt::white), {200, 10});
    ASSERT_TRUE(marked);
    ASSERT_EQ(marked->size(), QSize(400, 300));
    const QColor dot = marked->pixelColor(200, 10);
    EXPECT_GT(dot.red(), 200);
    EXPECT_LT(dot.green(), 60) << "the red dot lies 10 px below the top";
    const QColor ring = marked->pixelColor(200, 10 + 13);
    EXPECT_GT(ring.red(), 150);
    EXPECT_LT(ring.green(), 120) << "the ring at its radius";
    EXPECT_EQ(marked->pixelColor(200, 290), QColor(Qt::white)) << "nothing near the bottom: no flip";
    EXPECT_EQ(marked->pixelColor(200, 30), QColor(Qt::white)) << "nothing beyond the ring and its rim";
    EXPECT_EQ(CardImage::marked(QImage(), {1, 1}), std::nullopt);
}

} // namespace
} // namespace nemi
