#include "cats/decoding/PosterFrame.h"

#include "core/frames/Premultiply.h"

#include <QTransform>

namespace nemi {

std::optional<QImage> PosterFrame::read(const MovieCodec& codec, const QUrl& movie, QSize bounds)
{
    if (!movie.isLocalFile()) {
        return std::nullopt;
    }
    const DecodeLimits limits;
    auto reader = codec.open(movie.toLocalFile(), limits);
    if (!reader) {
        return std::nullopt;
    }
    const std::unique_ptr<BgraConverter> converter = codec.converter(limits);
    while (std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        auto converted = converter->convert(*frame);
        if (!converted) {
            return std::nullopt;
        }
        if (!*converted) {
            continue;
        }
        MutableBgraView pixels = **converted;
        premultiply(pixels);
        QImage image = QImage(pixels.bytes, pixels.width, pixels.height, pixels.rowBytes,
                              QImage::Format_ARGB32_Premultiplied)
                           .copy();
        if (image.isNull()) {
            return std::nullopt;
        }
        if (const int turn = (*reader)->track().rotation; turn != 0) {
            image = image.transformed(QTransform().rotate(turn));
        }
        if (image.width() > bounds.width() || image.height() > bounds.height()) {
            image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        return image;
    }
    return std::nullopt;
}

} // namespace nemi
