#pragma once

#include "core/computer/LumaFrame.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace nemi {

// Turns a picture of the screen into what is sent: an exact size, an opaque
// copy, JPEG in Base64 under a length limit, and small grey frames.
namespace FrameEncoder {

// Tried in order; the first whose text fits is sent.
inline constexpr std::array<double, 6> qualities{0.65, 0.5, 0.4, 0.3, 0.2, 0.1};

// One JPEG of an opaque image at a quality from 0 to 1; nothing when it
// cannot be written.
using JpegWriter = std::function<std::optional<QByteArray>(const QImage&, double quality)>;
std::optional<QByteArray> writeJpeg(const QImage& image, double quality);

// The image at exactly that size, without alpha (transparent parts turn
// black); the image itself when a side is below 1 or the size is already
// right.
QImage fitted(const QImage& image, std::int64_t width, std::int64_t height);

// The image over opaque white; nothing for an empty image.
std::optional<QImage> opaque(const QImage& image);

// The Base64 length of n bytes: four characters per started three bytes.
constexpr std::int64_t base64Length(std::int64_t bytes)
{
    return 4 * ((bytes + 2) / 3);
}

// The JPEG of the image over white as Base64 (padded, one line) of at most
// maxLength characters, at the best quality that fits; nothing when even the
// lowest does not, or the image cannot be written.
std::optional<QString> jpegBase64(const QImage& image, std::int64_t maxLength, const JpegWriter& write = writeJpeg);

// The image drawn at that size in grey, rows from the top; nothing for a
// side below 1 or an empty image.
std::optional<LumaFrame> luma(const QImage& image, std::int64_t width, std::int64_t height);

// The cells of a width x height grey frame of the pixels `source` that a
// region (in the same pixels) covers, and their neighbours, into which the
// smoothing of the frame spreads it.
CellMask cellsCovering(const QRegion& region, const QRect& source, std::int64_t width, std::int64_t height);

} // namespace FrameEncoder
} // namespace nemi
