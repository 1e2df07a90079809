#include "system/FrameEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace nemi::FrameEncoder {

std::optional<QByteArray> writeJpeg(const QImage& image, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(static_cast<int>(std::lround(quality * 100)));
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes;
}

QImage fitted(const QImage& image, std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1 || image.isNull() || (image.width() == width && image.height() == height)) {
        return image;
    }
    const QImage scaled = image.scaled(
        static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaled.hasAlphaChannel()) {
        return scaled.format() == QImage::Format_RGB32 ? scaled : scaled.convertToFormat(QImage::Format_RGB32);
    }
    QImage drawn(scaled.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    QPainter painter(&drawn);
    painter.drawImage(0, 0, scaled);
    return drawn;
}

std::optional<QImage> opaque(const QImage& image)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    if (!image.hasAlphaChannel()) {
        return image;
    }
    QImage drawn(image.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.drawImage(0, 0, image);
    return drawn;
}

std::optional<QString> jpegBase64(const QImage& image, std::int64_t maxLength, const JpegWriter& write)
{
    const std::optional<QImage> solid = opaque(image);
    if (!solid) {
        return std::nullopt;
    }
    for (const double quality : qualities) {
        const std::optional<QByteArray> bytes = write(*solid, quality);
        if (!bytes) {
            return std::nullopt;
        }
        if (base64Length(bytes->size()) <= maxLength) {
            return QString::fromLatin1(bytes->toBase64());
        }
    }
    return std::nullopt;
}

CellMask cellsCovering(const QRegion& region, const QRect& source, std::int64_t width, std::int64_t height)
{
    CellMask cells = CellMask::none(width, height);
    if (source.isEmpty() || width < 1 || height < 1) {
        return cells;
    }
    const double cellWidth = static_cast<double>(source.width()) / static_cast<double>(width);
    const double cellHeight = static_cast<double>(source.height()) / static_cast<double>(height);
    const auto column = [&](double x) { return static_cast<std::int64_t>(std::floor((x - source.x()) / cellWidth)); };
    const auto row = [&](double y) { return static_cast<std::int64_t>(std::floor((y - source.y()) / cellHeight)); };
    for (const QRect& part : region.intersected(source)) {
        // QRect's right and bottom are its last pixels.
        for (std::int64_t r = row(part.top()) - 1; r <= row(part.bottom()) + 1; ++r) {
            for (std::int64_t c = column(part.left()) - 1; c <= column(part.right()) + 1; ++c) {
                cells.set(c, r);
            }
        }
    }
    return cells;
}

std::optional<LumaFrame> luma(const QImage& image, std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1 || image.isNull()) {
        return std::nullopt;
    }
    const QImage grey = fitted(image, width, height).convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes(static_cast<qsizetype>(width * height), '\0');
    for (int row = 0; row < grey.height(); ++row) {
        std::memcpy(bytes.data() + row * width, grey.constScanLine(row), static_cast<std::size_t>(width));
    }
    return LumaFrame::make(width, height, std::move(bytes));
}

} // namespace nemi::FrameEncoder
