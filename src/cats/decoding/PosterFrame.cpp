#include "cats/decoding/PosterFrame.h"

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
    // The frame as the movie stores it, before it is turned upright, fitted
    // into the bounds turned the same way: the reader scales it down.
    const int turn = (*reader)->track().rotation;
    const PixelSize shown = (*reader)->track().displayedSize;
    const QSize stored = turn % 180 == 0 ? QSize(shown.width, shown.height) : QSize(shown.height, shown.width);
    const QSize within = turn % 180 == 0 ? bounds : bounds.transposed();
    const QSize fitted = stored.width() > within.width() || stored.height() > within.height()
        ? stored.scaled(within, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
        : stored;
    const std::unique_ptr<BgraConverter> converter =
        (*reader)->converter(FrameTarget{{fitted.width(), fitted.height()}, false});
    while (std::unique_ptr<MovieFrame> frame = (*reader)->nextFrame()) {
        auto converted = converter->convert(*frame);
        if (!converted) {
            return std::nullopt;
        }
        if (!*converted) {
            continue;
        }
        const BgraView pixels = **converted;
        QImage image = QImage(pixels.bytes, pixels.width, pixels.height, pixels.rowBytes,
                              QImage::Format_ARGB32_Premultiplied)
                           .copy();
        if (image.isNull()) {
            return std::nullopt;
        }
        if (turn != 0) {
            image = image.transformed(QTransform().rotate(turn));
        }
        return image;
    }
    return std::nullopt;
}

} // namespace nemi
