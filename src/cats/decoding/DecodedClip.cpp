#include "cats/decoding/DecodedClip.h"

#include "core/frames/BgraScaler.h"
#include "core/frames/FrameMeasures.h"
#include "core/frames/Premultiply.h"
#include "core/frames/RestMeasure.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace nemi {
namespace {

// Decoded pixels per source pixel along one side, at least one pixel.
Result<int> scaledSide(double scale, int side, const DecodeLimits& limits)
{
    const double scaled = std::round(scale * side);
    if (!std::isfinite(scaled)) {
        return failure(QStringLiteral("The clip can't be decoded at that scale."));
    }
    if (scaled > limits.maxFrameSide) {
        return failure(QStringLiteral("The clip's frames are too large."));
    }
    return std::max(1, static_cast<int>(scaled));
}

BgraView viewOf(const QImage& image)
{
    return {image.constBits(), image.width(), image.height(), image.bytesPerLine()};
}

MutableBgraView mutableViewOf(QImage& image)
{
    return {image.bits(), image.width(), image.height(), image.bytesPerLine()};
}

// The grid of the coarse picture kept of every frame to find still frames.
constexpr int kRestGrid = 160;

} // namespace

bool DecodedClip::isStacked(const MovieTrack& track)
{
    const PixelSize size = track.displayedSize;
    return track.codec == QLatin1String("h264") && size.width > 0 && size.height == 2 * size.width;
}

Result<std::shared_ptr<const DecodedClip>> DecodedClip::decode(const QString& moviePath, bool reversed, double scale,
                                                               const DecodeLimits& limits)
{
    auto reader = MovieReader::open(moviePath, limits);
    if (!reader) {
        return std::unexpected(reader.error());
    }
    const MovieTrack& track = (*reader)->track();
    const bool stacked = isStacked(track);

    auto clip = std::make_shared<DecodedClip>();
    clip->moviePath = moviePath;
    clip->reversed = reversed;
    clip->sourceSize = {track.displayedSize.width,
                        stacked ? track.displayedSize.height / 2 : track.displayedSize.height};
    const auto width = scaledSide(scale, clip->sourceSize.width, limits);
    const auto height = scaledSide(scale, clip->sourceSize.height, limits);
    if (!width || !height) {
        return std::unexpected(width ? height.error() : width.error());
    }
    clip->pixelSize = {*width, *height};
    const std::int64_t frameBytes = std::int64_t{*width} * *height * 4;

    std::vector<RestMeasure::Sample> samples;
    std::vector<std::uint8_t> matted;
    std::optional<BgraScaler> scaler;
    PixelSize scalerSource;
    while (true) {
        auto next = (*reader)->nextFrame();
        if (!next) {
            return std::unexpected(next.error());
        }
        if (!*next) {
            break;
        }
        MutableBgraView frame = **next;
        if (stacked) {
            // Each frame splits at its own half height, whatever the track
            // says; an odd last row belongs to neither half.
            const int half = frame.height / 2;
            if (half < 1) {
                continue;
            }
            const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(frame.width) * 4;
            matted.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(half));
            const MutableBgraView colour{frame.bytes, frame.width, half, frame.rowBytes};
            const BgraView matte{frame.row(half), frame.width, half, frame.rowBytes};
            const MutableBgraView out{matted.data(), frame.width, half, rowBytes};
            premultiplyWithMatte(colour, matte, out);
            frame = out;
        } else {
            premultiply(frame);
        }

        if (std::ssize(clip->frames) >= limits.maxFrames) {
            return failure(QStringLiteral("The clip has too many frames."));
        }
        if ((std::ssize(clip->frames) + 1) * frameBytes > limits.maxDecodedBytes) {
            return failure(QStringLiteral("The clip is too large to decode."));
        }
        QImage scaled(clip->pixelSize.width, clip->pixelSize.height, QImage::Format_ARGB32_Premultiplied);
        if (scaled.isNull()) {
            continue;
        }
        const PixelSize frameSize{frame.width, frame.height};
        if (!scaler || scalerSource != frameSize) {
            scaler.emplace(frameSize, clip->pixelSize);
            scalerSource = frameSize;
        }
        scaler->scale(frame, mutableViewOf(scaled));

        const BgraView pixels = viewOf(scaled);
        const PixelRect bounds = FrameMeasures::opaqueBounds(pixels);
        clip->bounds.push_back(bounds);
        clip->footprints.push_back(FrameMeasures::footprint(pixels, bounds));
        samples.push_back(RestMeasure::sample(pixels, kRestGrid));
        clip->frames.push_back(std::move(scaled));
    }
    if (clip->frames.empty()) {
        return failure(QStringLiteral("The clip has no frames that can be read."));
    }
    if (reversed) {
        std::reverse(clip->frames.begin(), clip->frames.end());
        std::reverse(clip->bounds.begin(), clip->bounds.end());
        std::reverse(clip->footprints.begin(), clip->footprints.end());
        std::reverse(samples.begin(), samples.end());
    }

    clip->crop = FrameMeasures::crop(clip->bounds, clip->pixelSize);
    const QRect cropRect(clip->crop.x, clip->crop.y, clip->crop.width, clip->crop.height);
    for (QImage& image : clip->frames) {
        image = image.copy(cropRect);
        if (image.isNull()) {
            return failure(QStringLiteral("There isn't enough memory to decode the clip."));
        }
    }

    clip->fps = track.frameRate > 0 ? track.frameRate : 24;
    clip->restFrames = RestMeasure::stillFrames(samples);
    if (clip->restFrames.empty()) {
        clip->restFrames = {0};
    }
    clip->colour = track.colourTag;
    return std::shared_ptr<const DecodedClip>(std::move(clip));
}

DecodedFrames DecodedClip::pixels() const
{
    DecodedFrames result{{}, bounds, crop, pixelSize, sourceSize};
    result.frames.reserve(frames.size());
    for (const QImage& image : frames) {
        result.frames.push_back(viewOf(image));
    }
    return result;
}

} // namespace nemi
